#include "common/ImportFile/poXmlPatchTree.h"
#include "fuzz/poFuzzTargets.h"

#include <wx/log.h>

namespace
{
// A location names each step and leads through the first element or
// attribute of that name: an item below a later one of a repeated name (the
// second <Fixture>, or a <Fixture> beside a Fixture="" attribute) is reached
// through the first one instead.
bool FirstOfItsNameAllTheWayUp(const poXmlTreeItem* item)
{
    for (; item && item->GetParent(); item = item->GetParent())
    {
        for (const auto& sibling : item->GetParent()->GetChildren())
        {
            if (sibling->GetKind() != poXmlTreeItem::Content && sibling->GetName() == item->GetName())
            {
                if (sibling.get() != item)
                    return false;
                break;
            }
        }
    }
    return true;
}

// Every attribute on a path of first-named elements is found again at its
// own location, and reads back its value below its element; any attribute
// found is found at the location asked for.
void CheckItem(const poXmlPatchTree& tree, const poXmlTreeItem* item, int depth)
{
    poFuzzCheck(depth <= poXmlPatchTree::MaxDepth + 2, "xml tree: deeper than its limit");
    if (item->GetKind() == poXmlTreeItem::Attribute)
    {
        const wxString location = poXmlPatchTree::GetLocation(item);
        const poXmlTreeItem* found = tree.FindItem(location);
        if (FirstOfItsNameAllTheWayUp(item))
            poFuzzCheck(found != nullptr, "xml tree: an attribute not found at its location");
        poFuzzCheck(!found || poXmlPatchTree::GetLocation(found) == location,
                    "xml tree: an item found at another location");
        // Names may repeat among children; the first of the name answers.
        if (found == item && item->GetParent())
            poFuzzCheck(poXmlPatchTree::GetLocationValue(item->GetParent(), "~" + item->GetName()) ==
                            item->GetValue().Strip(wxString::both),
                        "xml tree: an attribute that reads another value");
    }
    for (const auto& child : item->GetChildren())
        CheckItem(tree, child.get(), depth + 1);
}
} // namespace

// An XML patch list: refused with a reason or read into a tree whose
// locations lead back to their items.
int poFuzzXmlPatchTree(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    poXmlPatchTree tree;
    const bool ok = tree.LoadBytes(reinterpret_cast<const char*>(data), size);
    poFuzzCheck(ok == tree.GetError().empty(), "xml tree: a refusal without a reason");
    poFuzzCheck(ok == (tree.GetRoot() != nullptr), "xml tree: a tree after a refusal");
    if (ok)
        CheckItem(tree, tree.GetRoot(), 0);
    return 0;
}
