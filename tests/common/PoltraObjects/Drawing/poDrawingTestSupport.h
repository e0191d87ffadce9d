/*
 * Builds show objects for drawing tests and takes them through a save and a reload. Network items,
 * universes and drawings get their place before they enter m_Pool, so the pool receives them
 * already set up. SavedShow turns the pool into bytes, and OpenShow replaces the pool's content
 * with what such bytes hold; pointers taken before OpenShow do not stand for the objects it reads.
 */
#pragma once

#include "common/PoltraObjects/Drawing/poDrawObjectConnection.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"

// Show objects a drawing joins or sits among: fixtures, network items and
// universes at given places, with the show file's readers and writer.
struct poDrawingFixture : poShowContentFixture
{
    // Returns the object in its own type, so that AddDrawing can create, place and keep it in one
    // expression.
    template <typename T> static T* At(T* object, float x, float y)
    {
        object->SetPosition(x, y, false);
        return object;
    }

    poFixture* AddSpotAt(unsigned id, float x, float y) { return At(AddFixture("Spot", "Basic", id), x, y); }

    poNetworkItem* AddItemAt(uint32_t address, float x, float y)
    {
        poNetworkItem* item = new poNetworkItem;
        item->SetIpAddress(address);
        At(item, x, y);
        m_Pool.Add(item, true);
        return item;
    }

    poUniverse* AddUniverseAt(uint32_t id, poUniverseType type, float x, float y)
    {
        poUniverse* universe = new poUniverse;
        universe->SetUniverseType(type);
        universe->SetUniverseId(id);
        universe->ApplyType();
        At(universe, x, y);
        m_Pool.Add(universe, true);
        return universe;
    }

    template <typename T> T* AddDrawing(float x, float y)
    {
        T* drawing = At(new T, x, y);
        m_Pool.Add(drawing, true);
        return drawing;
    }

    std::string SavedShow()
    {
        wxXmlDocument document;
        poShowFile::BuildShow(&document, &m_Pool, false, nullptr);
        return poShowFile::ToBytes(document);
    }

    void OpenShow(const std::string& bytes)
    {
        m_Pool.Clear(true, true, false);
        wxXmlDocument document;
        // A failed assertion returns from OpenShow alone: the calling test runs on, with the pool
        // already cleared.
        ASSERT_EQ(poShowFile::LOAD_OK, poShowFile::Parse(bytes.data(), bytes.size(), true, &document));
        m_Pool.BeginUpdate();
        poShowFile::ReadSections(document.GetRoot(), poShowFile::FindReader);
        m_Pool.EndUpdate();
    }
};
