#pragma once

// A fixed-size first-in first-out ring of object pointers; it does not own
// what it points to. Network items and node ports queue the RDM devices that
// wait for a request in it.
class luObjectQueue
{
public:
    explicit luObjectQueue(int capacity);
    ~luObjectQueue();

    luObjectQueue(const luObjectQueue&) = delete;
    luObjectQueue& operator=(const luObjectQueue&) = delete;

    bool Push(void* pointer);
    void* Pop();
    // Takes every occurrence of the pointer out; the others keep their order.
    void Remove(void* pointer);

    int GetCount() const { return m_Count; }
    int GetCapacity() const { return m_Capacity; }

private:
    void** m_Items;
    int m_Count = 0;
    int m_ReadIndex = 0;
    int m_WriteIndex = 0;
    int m_Capacity;
};
