#pragma once

#include "common/Program/poDropCount.h"

#include <wx/string.h>

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>

// The GUI thread's turn at the datagrams waiting on one of its sockets, so
// that no stream of datagrams, at any rate and from any sender, holds the
// GUI thread longer than a quarter of a second, and none hides the answers
// the technician waits for.
//
// A pass handles what waits, oldest first, for at most kHandleMilliseconds
// and at most its count of datagrams. When its handling time ran out after
// a flood's worth (kFewestForAFlood), in this pass or in passes cut short
// one after another, and more still waits, the socket is flooded: from then
// on passes sift. A sifting pass reads everything that waits (reading and
// asking who sent a datagram is cheap; handling it is what costs), for at
// most kPassMilliseconds from the start of the pass that found the flood and
// kSiftMilliseconds for each pass after it, and handles a datagram only
// while its sender's share of the handling time is left: each sender the
// owner wants (SetWanted: one whose answer it awaits, an item of the show)
// has kShareMilliseconds of every kRestMilliseconds to itself, and all
// other senders share as much among them; and a pass handles a share's
// datagrams only within kBurstMilliseconds of its first, so that what came
// while they were handled is read before more (a sifting pass is short, and
// the watch calls the next one as soon as nothing more urgent waits). The
// rest is dropped, counted and said in the log at most once a minute
// (poDropCount). So the answers of a node being configured or updated are
// handled while another sender floods the port, and the socket is emptied
// fast enough that the system's queue does not overflow with what a pass
// left unread. The flood is over, and
// passes handle everything again, once a whole kRestMilliseconds went by
// without a drop. A sifting pass tells its owner it is not done (the
// socket's watch then reads only when the window has drawn and taken its
// input, luReadWatch). A pass that a few slow datagrams cut short drops
// nothing and leaves what waits to the next pass.
//
// The senders it awaits an answer from (SetAwaited: a request in flight)
// are a class of their own, with kAwaitedSenders places no wanted sender
// can take: however many items of the show flood, the answers of the node
// being configured or updated are handled. Above them, the senders the
// technician's own command addresses (SetCommanded: a node being read,
// programmed or updated on the technician's word) have kCommandedSenders
// places of their own that no sender the program awaits on its own can
// take. An awaited sender whose datagram was no answer to what it was
// asked (its handler says so, NotAnAnswer) loses its place: for
// kStrayMilliseconds to two windows of those it is not awaited, so that
// senders that flood with anything else while the program awaits them
// share the others' time and leave the places to those that answer. A
// commanded sender keeps its place (the record of strays is a hash others
// can fill), but the time such a datagram took is the others'. The senders
// of items received data made (SetFound) share a share of their own beside
// the others', and the program's own datagrams (SetOwn) are passed over.
//
// What the pass keeps is fixed in size: the drop count and its senders
// (poDropSenders), the handling time of kTrackedSenders wanted,
// kAwaitedSenders awaited and kCommandedSenders commanded senders (one more
// place of each class shared by any further ones), and two sets of bits
// for the senders that lost their places.
//
// GUI thread only.
class poReceivePass
{
public:
    static constexpr int64_t kHandleMilliseconds = 100;
    static constexpr int64_t kPassMilliseconds = 200;
    // The window of the shares, and how long a flood lasts at least.
    static constexpr int64_t kRestMilliseconds = 100;
    // The longest a sifting pass holds the thread.
    static constexpr int64_t kSiftMilliseconds = 50;
    // What each wanted sender, and all others together, may take of every
    // window while the socket is flooded.
    static constexpr int64_t kShareMilliseconds = 25;
    // How long after its first datagram a sifting pass handles more of a
    // share.
    static constexpr int64_t kBurstMilliseconds = 1;
    // A pass cut short after handling fewer drops nothing, nor do passes
    // cut short one after another that handled fewer together.
    static constexpr size_t kFewestForAFlood = 64;
    // Wanted senders whose time is counted on its own within a window.
    static constexpr size_t kTrackedSenders = 16;
    // Awaited senders whose time is counted on its own within a window.
    static constexpr size_t kAwaitedSenders = 16;
    // Senders of the technician's commands, the same.
    static constexpr size_t kCommandedSenders = 4;
    // What all awaited senders together may take of every window (the
    // technician's commanded ones are not counted): however many flood
    // with what looks like answers, the socket is read on and the window
    // keeps its time.
    static constexpr int64_t kAwaitedClassMilliseconds = 50;
    // How long, at least, a sender that sent what it was not asked is not
    // awaited.
    static constexpr int64_t kStrayMilliseconds = 1000;
    // The bits that remember which senders of one answer each were handled
    // within a window (two for each sender, a hash of its address).
    static constexpr size_t kOnceBits = 16384;

    // Milliseconds on a steady clock.
    typedef std::function<int64_t()> Clock;
    // Reads the next waiting datagram (into the caller's buffer); false
    // when none waits.
    typedef std::function<bool()> Read;
    // Handles the datagram just read.
    typedef std::function<void()> Handle;
    // The IPv4 address that sent the datagram just read.
    typedef std::function<uint32_t()> Sender;
    // Whether datagrams from that IPv4 address are handled in a flood: an
    // item of the show (what the technician made, say). Asked
    // once for each datagram read while sifting; it must be cheap (a
    // lookup, never a walk).
    typedef std::function<bool(uint32_t sender)> Wanted;
    // Whether the program awaits an answer from that IPv4 address now (a
    // request in flight): such senders have shares of their own that no
    // other wanted sender can take, however many flood. Asked before
    // Wanted, as cheap.
    typedef std::function<bool(uint32_t sender)> Awaited;

    struct Outcome
    {
        size_t m_Handled = 0;
        size_t m_Dropped = 0;
        // Nothing was left waiting: the watch may go on. False for a pass
        // cut short and for every pass while the socket is flooded.
        bool m_Done = true;
    };

    // dropFormat: the log line of what was dropped, with one %llu.
    poReceivePass(const wxString& dropFormat, size_t mostHandled);

    // Tests give a clock of their own; null gives the steady clock back.
    void SetClock(const Clock& clock) { m_Clock = clock; }
    // Null: no sender is wanted (all share the others' time).
    void SetWanted(const Wanted& wanted) { m_Wanted = wanted; }
    // Null: no sender is awaited apart from the wanted ones.
    void SetAwaited(const Awaited& awaited) { m_Awaited = awaited; }
    // Senders the technician's own command addresses: asked first, before
    // Awaited; null: none.
    void SetCommanded(const Awaited& commanded) { m_Commanded = commanded; }
    // Called by the handler while it handles a datagram: it was no answer
    // to what its sender was asked (a chat message from a node being
    // read, say). A sender handled as awaited or commanded then loses its
    // place for a while; nothing changes outside a sifting pass.
    void NotAnAnswer();
    // Whether the sender lost its place (tests).
    bool IsStray(uint32_t sender) const;
    // Senders of which the program awaits one answer each, however many
    // they are (the devices answering a scan's broadcast): each is handled
    // once a window at most, from a share of their own, so that a few
    // flooders among them cannot take it all. Asked after Awaited, before
    // Wanted; null: none.
    void SetAwaitedOnce(const Awaited& once) { m_AwaitedOnce = once; }
    // Senders of items that received data made (a node found on the
    // network): not the technician's, but known; together they have a share
    // of their own beside the others', so that what such a node asks (to be
    // verified) is handled amid a flood from unknown addresses. Asked after
    // Wanted; null: none.
    void SetFound(const Awaited& found) { m_Found = found; }
    // The program's own addresses (its broadcasts come back to it): what
    // they send is read and passed over while sifting, neither handled nor
    // counted among the drops or their senders. Null: none.
    void SetOwn(const Awaited& own) { m_Own = own; }

    // sender names who sent what is read while sifting, for the shares and
    // for the log line; null: no sender is named, and none is wanted.
    Outcome Run(const Read& read, const Handle& handle, const Sender& sender = nullptr);

    // The socket is flooded: passes sift.
    bool IsResting() const { return m_Sifting; }
    // The last pass read everything that waited (its Outcome's m_Done): a
    // socket's watch reads at a lower priority when it did not.
    bool LastPassDone() const { return m_LastPassDone; }
    size_t GetMostHandled() const { return m_MostHandled; }
    uint64_t GetDroppedCount() const { return m_Drops.GetTotal(); }

private:
    struct Share
    {
        uint32_t m_Sender = 0;
        int64_t m_Used = 0;
        // When the pass handled the share's first datagram; -1: none yet.
        int64_t m_PassFrom = -1;
    };

    int64_t Now() const;
    // Reads and handles or drops until the deadline; the outcome is added
    // to.
    void Sift(const Read& read, const Handle& handle, const Sender& sender, int64_t deadline,
              Outcome* outcome);
    // Begins a new window when the current one is over; ends the flood
    // when a whole window went by without a drop.
    void FollowWindow(int64_t now);
    void StartWindow(int64_t now);
    // The share of the datagram's sender: an awaited or wanted sender's
    // own, the senders' of one answer, or the others'; null for a sender of
    // one answer handled in this window already.
    Share* ShareOf(uint32_t sender);
    // The share of a sender of one answer each; null when it was handled
    // in this window already.
    Share* OnceShareOf(uint32_t sender);
    bool IsAwaitedShare(const Share* share) const;
    bool IsCommandedShare(const Share* share) const;
    // The awaited sender's place: its own, a place a stray sender held, or
    // the further one once all are taken.
    Share* AwaitedPlaceOf(uint32_t sender);
    // The stray senders' bits: those of the current period and the last.
    void StrayBits(uint32_t sender, size_t* a, size_t* b) const;
    void FollowStrays(int64_t now);
    // Notes that sender of one answer was handled in this window.
    void NoteOnce(uint32_t sender);
    void OnceBits(uint32_t sender, size_t* a, size_t* b) const;
    // The sender's place among those tracked, or the further one once all
    // are taken.
    template <size_t N>
    static Share* PlaceOf(std::array<Share, N>& shares, size_t* used, Share* further, uint32_t sender);

    poDropCount m_Drops;
    size_t m_MostHandled;
    Clock m_Clock;
    Wanted m_Wanted;
    Awaited m_Awaited;
    Awaited m_AwaitedOnce;
    Awaited m_Commanded;
    Awaited m_Own;
    Awaited m_Found;
    bool m_Sifting = false;
    bool m_LastPassDone = true;
    // What the passes cut short by time one after another have handled
    // since the last pass that emptied the queue or stopped at its count.
    size_t m_CutShortHandled = 0;
    int64_t m_WindowStart = 0;
    uint64_t m_WindowDrops = 0;
    Share m_Others;
    // The found items' senders, together.
    Share m_FoundShare;
    std::array<Share, kTrackedSenders> m_Shares{};
    size_t m_SharesUsed = 0;
    // The share of the wanted senders beyond those tracked.
    Share m_Further;
    // The awaited senders': a class of their own, so that no flood of
    // wanted senders (items the flood itself made, say) takes their places.
    std::array<Share, kAwaitedSenders> m_AwaitedShares{};
    size_t m_AwaitedUsed = 0;
    Share m_FurtherAwaited;
    // The senders of one answer each: their share, and which of them were
    // handled in the window (a sender whose two bits are set is taken for
    // one handled: a rare device shares its bits with others and waits for
    // the next window, or the next scan's answer).
    Share m_Once;
    std::bitset<kOnceBits> m_OnceSeen;
    // The technician's commanded senders': above the awaited ones.
    std::array<Share, kCommandedSenders> m_CommandedShares{};
    size_t m_CommandedUsed = 0;
    Share m_FurtherCommanded;
    // The datagram being handled in a sifting pass: its sender, whether it
    // was handled as awaited or commanded, and whether the handler said it
    // was no answer (its time is then the others').
    uint32_t m_HandledSender = 0;
    bool m_HandledAwaited = false;
    bool m_HandledStray = false;
    // The time all awaited (not commanded) senders took in the window.
    int64_t m_AwaitedClassUsed = 0;
    // Senders that lost their place: two bits each (a hash of the address)
    // in the current period's set and the last's; a sender whose two bits
    // are set in either is not awaited. Fixed in size, whoever floods.
    std::bitset<kOnceBits> m_Strays;
    std::bitset<kOnceBits> m_LastStrays;
    int64_t m_StrayPeriodStart = 0;
};
