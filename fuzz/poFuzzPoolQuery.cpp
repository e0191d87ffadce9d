#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolQuery.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luTestObject.h"

namespace
{
// A small pool of typical objects, made once.
luPool& SourcePool()
{
    static luPool* pool = []
    {
        luPool* made = new luPool;
        const char* const objects[][3] = {
            {"Fixture", "abc spot", "5"},
            {"Fixture", "Wash XYZ", "12"},
            {"fixture", "Node 1", "20"},
            {"Universe", "Universe 1", "1"},
            {"Fixture", "a,b", "30"},
            {"Fixture", "a+b", "abc"},
            {"", "", "-7.5"},
        };
        for (const auto& object : objects)
            made->Add(luTestObject::MakeGeneric(object[0], object[1], object[2]), false);
        return made;
    }();
    return *pool;
}

// The result holds objects of the source, each once, in the source's order.
void CheckSubsequence(const luObjectWithPropertiesPool& result, const luObjectWithPropertiesPool& source)
{
    long previous = -1;
    for (const luObjectWithProperties* object : result)
    {
        const long index = source.IndexOf(object);
        poFuzzCheck(index >= 0, "pool query: an object that is not in the source");
        poFuzzCheck(index > previous, "pool query: result out of the source's order or repeated");
        previous = index;
    }
}
} // namespace

// A filter text over a small pool, with and without aliases for plain
// searches. The result must be part of the source in the source's order,
// and the same filter must select the same objects twice.
int poFuzzPoolQuery(const uint8_t* data, size_t size)
{
    const uint8_t options = poFuzzTakeByte(&data, &size);
    const wxString filter = poFuzzText(data, size);
    luPool& pool = SourcePool();
    const luObjectWithPropertiesPool* source = pool.GetList();

    luPoolQuery query(source);
    if (options & 1)
    {
        query.AddAlias("Name", "GenericName");
        query.AddAlias("ID", "GenericID");
    }
    luObjectWithPropertiesPool* result = query.GetResult(filter);
    poFuzzCheck(result != nullptr, "pool query: no result list");
    CheckSubsequence(*result, *source);
    const std::vector<luObjectWithProperties*> first = result->GetVector();

    luObjectWithProperties* selected = query.SelectFirst(filter);
    poFuzzCheck(selected == (first.empty() ? nullptr : first.front()), "pool query: first selection differs");
    query.Select(filter);
    poFuzzCheck(query.GetResultList()->GetVector() == first, "pool query: the same filter selects otherwise");

    // Into a list that held part of the source already: it is filtered as a
    // whole, so it keeps only what passes.
    luObjectWithPropertiesPool into;
    if (options & 2)
        into.Append(source->Item(1));
    query.SelectInto(&into, filter);
    for (const luObjectWithProperties* object : into)
        poFuzzCheck(source->Contains(object), "pool query: an object that is not in the source");
    return 0;
}
