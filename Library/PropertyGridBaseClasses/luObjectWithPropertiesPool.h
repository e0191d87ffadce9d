#pragma once

#include <cstddef>
#include <vector>

class luObjectWithProperties;

// An ordered list of objects with properties that does not own them: the
// content of a pool and the type of every query result.
class luObjectWithPropertiesPool
{
public:
    typedef std::vector<luObjectWithProperties*>::iterator iterator;
    typedef std::vector<luObjectWithProperties*>::const_iterator const_iterator;

    iterator begin() { return m_Items.begin(); }
    iterator end() { return m_Items.end(); }
    const_iterator begin() const { return m_Items.begin(); }
    const_iterator end() const { return m_Items.end(); }

    size_t GetCount() const { return m_Items.size(); }
    bool IsEmpty() const { return m_Items.empty(); }
    luObjectWithProperties* Item(size_t index) const { return m_Items[index]; }
    luObjectWithProperties* operator[](size_t index) const { return m_Items[index]; }
    luObjectWithProperties* GetFirst() const { return m_Items.empty() ? nullptr : m_Items.front(); }
    luObjectWithProperties* GetLast() const { return m_Items.empty() ? nullptr : m_Items.back(); }

    void Append(luObjectWithProperties* object) { m_Items.push_back(object); }
    // Inserts before the given index; an index at or past the end appends.
    void Insert(size_t index, luObjectWithProperties* object);
    void Erase(size_t index);
    // Takes the first entry of the object out; false when there is none.
    bool DeleteObject(luObjectWithProperties* object);
    // The index of the first entry of the object, or -1.
    long IndexOf(const luObjectWithProperties* object) const;
    bool Contains(const luObjectWithProperties* object) const { return IndexOf(object) >= 0; }
    void Clear() { m_Items.clear(); }
    void Reserve(size_t count) { m_Items.reserve(count); }

    std::vector<luObjectWithProperties*>& GetVector() { return m_Items; }
    const std::vector<luObjectWithProperties*>& GetVector() const { return m_Items; }

private:
    std::vector<luObjectWithProperties*> m_Items;
};
