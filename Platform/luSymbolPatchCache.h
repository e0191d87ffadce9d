#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class wxGraphicsContext;

// The pixels a plan's symbols gave in its last scene render, kept so that
// the next render of the same scene copies them instead of filling,
// outlining and lettering each box again (cairo's stroker and rasteriser
// were most of a scene render).
//
// A symbol is served from the cache only when its draw would give the
// same bytes: the caller's key holds everything the drawing takes (what
// is drawn, the context's whole matrix, its operator, antialiasing and
// tolerance), the context draws unclipped onto an image surface, and the
// pixels under the symbol's patch are, byte for byte, those the kept draw
// started from. Otherwise the symbol is drawn and its patch, before and
// after, kept for the next render. A symbol at the surface's edge keeps
// the part of its patch on the surface.
//
// One cache per scene picture (a canvas's): a Scope makes it the one the
// symbols use while the scene is rendered, and at the Scope's end drops
// what that render did not use, so the cache holds one scene's symbols.
// Without a Scope, symbols are drawn as ever.
//
// Keeping costs about a tenth of a render (the patch read before and
// after each draw): the canvas keeps only when it renders the scene in the
// place of its last render, not during zoom and pan steps.
//
// The bench figures behind it (bench_plan_view, same load): a scene
// drawn again at zoom 1 (720 symbols in view) went from 13-21 ms to 4-8
// ms, with all 10,400 objects in view from 87-153 ms to 21-34 ms. GUI
// thread.
class luSymbolPatchCache
{
public:
    luSymbolPatchCache() = default;
    luSymbolPatchCache(const luSymbolPatchCache&) = delete;
    luSymbolPatchCache& operator=(const luSymbolPatchCache&) = delete;

    class Scope
    {
    public:
        // keep false: the render draws every symbol and keeps none (a
        // render at a new place, whose symbols the next render at another
        // place could not use), and the cache drops what it held.
        explicit Scope(luSymbolPatchCache* cache, bool keep = true);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        luSymbolPatchCache* m_Cache;
        luSymbolPatchCache* m_Outer;
    };

    // The cache of the scene being rendered; null outside a Scope.
    static luSymbolPatchCache* GetCurrent();

    // The user-space box that holds every pixel draw may touch.
    struct Box
    {
        double left, top, right, bottom;
    };

    // Draws the symbol of this key on the cairo context: from the kept
    // patch when it is sure to give draw's bytes, else through draw,
    // keeping its patch. box is asked only when the symbol is drawn.
    // false when the context cannot be served at all (not cairo's image
    // surface, clipped, offset): the caller draws the plain way.
    bool Draw(wxGraphicsContext* gc, const std::string& key, const std::function<Box()>& box,
              const std::function<void()>& draw);

    // The pixels kept now (spare buffers not counted) and, for tests and the bench, how many symbols
    // came from the cache since it was made.
    size_t GetBytes() const { return m_Bytes; }
    size_t GetCount() const { return m_Patches.size(); }
    uint64_t GetCopied() const { return m_Copied; }

private:
    struct Patch
    {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<uint32_t> before;
        std::vector<uint32_t> after;
        uint64_t used = 0;
    };

    // A scene's symbols take a few megabytes; past this much the rest of
    // a render is drawn uncached.
    static constexpr size_t kMaxBytes = 64u << 20;

    void Sweep();
    void Recycle(Patch& patch);
    bool Copy(void* surface, Patch& patch);
    void Keep(void* surface, std::string&& key, const Patch& where, const std::function<void()>& draw);
    size_t PatchBytes(const Patch& patch) const { return (patch.before.size() + patch.after.size()) * 4; }

    // Buffers of dropped patches kept for new ones, up to this much.
    static constexpr size_t kMaxSpareBytes = 16u << 20;

    std::unordered_map<std::string, Patch> m_Patches;
    std::vector<std::vector<uint32_t>> m_Spare;
    size_t m_SpareBytes = 0;
    size_t m_Bytes = 0;
    uint64_t m_Render = 0;
    uint64_t m_Copied = 0;
};
