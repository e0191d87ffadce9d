#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "fuzz/poFuzzTargets.h"

#include <algorithm>
#include <vector>

// ArtPollReplies at the recognition of the network-item factory, from one
// of four addresses, while time passes. The input is a series of records:
// a control byte (bits 0-1: the sender 10.0.0.1 to 10.0.0.4; bit 2: time
// passes, bits 3-7 seconds, instead of a reply), for a reply two length
// bytes (high first) and its bytes.
int poFuzzPollReply(const uint8_t* data, size_t size)
{
    luPool pool;
    luPool* const savedPool = g_Pool;
    g_Pool = &pool;
    size_t replies = 0;
    while (size > 0)
    {
        const uint8_t control = poFuzzTakeByte(&data, &size);
        if (control & 4)
        {
            const std::vector<luObjectWithProperties*> objects = pool.GetList()->GetVector();
            for (int t = 0; t < (control >> 3) * 20; ++t)
            {
                for (luObjectWithProperties* object : objects)
                    object->OnTick(50);
            }
            continue;
        }
        size_t length = size_t(poFuzzTakeByte(&data, &size)) << 8;
        length |= poFuzzTakeByte(&data, &size);
        length = std::min(length, size);
        // Exactly the reply's bytes, so that a read past them is caught.
        const std::vector<uint8_t> reply(data, data + length);
        data += length;
        size -= length;
        ++replies;
        poNetworkItem* item =
            poNetworkItemFactory::HandleArtPollReply(0x0A000001u + (control & 3), reply.data(), reply.size());
        poFuzzCheck(!item || pool.Contains(item), "poll reply: item outside the pool");
        poFuzzCheck(!item || reply.size() >= 207, "poll reply: taken shorter than its fields");
    }
    poFuzzCheck(pool.GetCount() <= replies, "poll reply: more items than replies");
    pool.Clear(true, true, false);
    g_Pool = savedPool;
    return 0;
}
