/*
 * Hands out runs of parameters from a shared store and takes them back. Create reserves raw room
 * under the store's lock and constructs in it after the lock is released; Destroy runs the
 * destructors first and only then returns the room. Freed room is filed by its count, so the count
 * passed to Destroy must be the one given to Create.
 */
#include "common/PoltraObjects/Fixture/poFixtureParameterBlocks.h"

#include "common/PoltraObjects/Fixture/poFixtureParameter.h"

#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace
{
const size_t kChunkBytes = 256 * 1024;

struct Store
{
    std::mutex m_Mutex;
    // Chunks are never given back: a block may outlive any owner of the
    // store, and the room is reused.
    std::vector<char*> m_Chunks;
    char* m_Next = nullptr;
    size_t m_Left = 0;
    std::unordered_map<size_t, std::vector<void*>> m_Free;

    void* Take(size_t count)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<void*>& free = m_Free[count];
        if (!free.empty())
        {
            void* room = free.back();
            free.pop_back();
            return room;
        }
        const size_t bytes = count * sizeof(poFixtureParameter);
        // Above 64 KiB a block gets its own allocation; at 128 bytes a parameter, 512 still come
        // from a chunk and 513 do not. Either kind returns through the free lists.
        if (bytes > kChunkBytes / 4)
            return ::operator new(bytes);
        // The rest of the old chunk is abandoned here, since a block must be contiguous.
        if (bytes > m_Left)
        {
            m_Chunks.push_back(static_cast<char*>(::operator new(kChunkBytes)));
            m_Next = m_Chunks.back();
            m_Left = kChunkBytes;
        }
        void* room = m_Next;
        m_Next += bytes;
        m_Left -= bytes;
        return room;
    }

    void Give(void* room, size_t count)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Free[count].push_back(room);
    }
};

Store& TheStore()
{
    // Reachable for the life of the program; never destroyed, so a fixture
    // destroyed late still finds it.
    static Store* store = new Store;
    return *store;
}
} // namespace

poFixtureParameter* poFixtureParameterBlocks::Create(size_t count)
{
    if (count == 0)
        return nullptr;
    poFixtureParameter* block = static_cast<poFixtureParameter*>(TheStore().Take(count));
    for (size_t i = 0; i < count; ++i)
        new (block + i) poFixtureParameter;
    return block;
}

void poFixtureParameterBlocks::Destroy(poFixtureParameter* block, size_t count)
{
    if (!block)
        return;
    for (size_t i = count; i-- > 0;)
        block[i].~poFixtureParameter();
    TheStore().Give(block, count);
}
