#include "common/Program/poReceivePass.h"

#include <chrono>

poReceivePass::poReceivePass(const wxString& dropFormat, size_t mostHandled)
    : m_Drops(dropFormat), m_MostHandled(mostHandled)
{
}

int64_t poReceivePass::Now() const
{
    if (m_Clock)
        return m_Clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

poReceivePass::Outcome poReceivePass::Run(const Read& read, const Handle& handle, const Sender& sender)
{
    m_Drops.Tick();
    Outcome outcome;
    m_LastPassDone = false;
    const int64_t start = Now();
    if (m_Sifting)
        FollowWindow(start);
    if (m_Sifting)
    {
        outcome.m_Done = false;
        Sift(read, handle, sender, start + kSiftMilliseconds, &outcome);
        m_Drops.Tick();
        return outcome;
    }
    int64_t now = start;
    bool outOfTime = false;
    for (;;)
    {
        if (outcome.m_Handled >= m_MostHandled)
            break;
        now = Now();
        if (now - start >= kHandleMilliseconds)
        {
            outOfTime = true;
            break;
        }
        if (!read())
        {
            m_LastPassDone = true;
            m_CutShortHandled = 0;
            return outcome;
        }
        handle();
        ++outcome.m_Handled;
    }
    outcome.m_Done = false;
    // A pass that reached its count with time left drops nothing: what
    // waits could be handled, and is, by the next pass.
    if (!outOfTime)
    {
        m_CutShortHandled = 0;
        return outcome;
    }
    // Nor does one that a few dear datagrams (or a stalled machine) cut
    // short; what waits is handled by the next pass. But passes cut short
    // one after another until they handled a flood's worth together face a
    // stream whose every datagram is dear (chat messages into a full pane
    // on a busy machine): left to handle it all, they would read a few
    // dozen datagrams a second and the system's queue would drop the rest,
    // the answers the program waits for with them.
    m_CutShortHandled += outcome.m_Handled;
    if (m_CutShortHandled < kFewestForAFlood)
        return outcome;
    m_CutShortHandled = 0;
    // What still waits came faster than it could be handled: a flood. The
    // others' share of this first window went to this pass already.
    m_Sifting = true;
    StartWindow(now);
    m_Others.m_Used = kShareMilliseconds;
    Sift(read, handle, sender, start + kPassMilliseconds, &outcome);
    m_Drops.Tick();
    return outcome;
}

void poReceivePass::Sift(const Read& read, const Handle& handle, const Sender& sender, int64_t deadline,
                         Outcome* outcome)
{
    m_Others.m_PassFrom = -1;
    m_FoundShare.m_PassFrom = -1;
    m_Further.m_PassFrom = -1;
    m_FurtherAwaited.m_PassFrom = -1;
    m_FurtherCommanded.m_PassFrom = -1;
    m_Once.m_PassFrom = -1;
    for (size_t i = 0; i < m_CommandedUsed; ++i)
        m_CommandedShares[i].m_PassFrom = -1;
    for (size_t i = 0; i < m_SharesUsed; ++i)
        m_Shares[i].m_PassFrom = -1;
    for (size_t i = 0; i < m_AwaitedUsed; ++i)
        m_AwaitedShares[i].m_PassFrom = -1;
    // The time from one look at the clock to the next goes to the share of
    // the datagram handled in between: one look for each datagram.
    Share* charged = nullptr;
    bool chargedClass = false;
    int64_t last = 0;
    for (;;)
    {
        const int64_t now = Now();
        if (charged)
        {
            charged->m_Used += now - last;
            if (chargedClass)
                m_AwaitedClassUsed += now - last;
            charged = nullptr;
        }
        FollowWindow(now);
        // A flood that ended leaves what waits to the next pass, which
        // handles everything again.
        if (!m_Sifting || now >= deadline || !read())
            return;
        FollowStrays(now);
        const bool named = sender && (m_Wanted || m_Awaited || m_AwaitedOnce || m_Commanded || m_Found);
        const uint32_t from = sender ? sender() : 0;
        // The program's own datagrams back from a broadcast: nothing to
        // handle, and no peer's flood.
        if (sender && m_Own && m_Own(from))
            continue;
        Share* share = named ? ShareOf(from) : &m_Others;
        // A pass handles a share's datagrams within a millisecond of its
        // first: what came while they were handled is read before the next
        // ones, so that the system's queue does not fill behind a flood an
        // item of the show sends, and a node's few answers in a row are all
        // handled. The senders of one answer each are bounded one by one
        // instead, and their answers come once: a pass handles them
        // whenever they come (while their share lasts). A sender of one
        // answer handled in this window already has no share.
        // An awaited sender's answers come apart, and a long pass (or a
        // queue that a flood held up) may bring two: its share begins a
        // new burst whenever one is over, bounded by the share alone.
        if (share && share->m_PassFrom >= 0 && now - share->m_PassFrom >= kBurstMilliseconds &&
            IsAwaitedShare(share))
            share->m_PassFrom = now;
        const bool inBurst =
            share && (share == &m_Once || share->m_PassFrom < 0 || now - share->m_PassFrom < kBurstMilliseconds);
        const bool awaited = share && IsAwaitedShare(share);
        const bool classLeft =
            !awaited || IsCommandedShare(share) || m_AwaitedClassUsed < kAwaitedClassMilliseconds;
        if (inBurst && classLeft && share->m_Used < kShareMilliseconds)
        {
            if (share == &m_Once)
                NoteOnce(from);
            if (share->m_PassFrom < 0)
                share->m_PassFrom = now;
            m_HandledSender = from;
            m_HandledAwaited = awaited;
            m_HandledStray = false;
            handle();
            m_HandledAwaited = false;
            ++outcome->m_Handled;
            // What a sender sent that it was not asked is the others' time:
            // it leaves the awaited shares to the answers.
            charged = m_HandledStray ? &m_Others : share;
            chargedClass = !m_HandledStray && awaited && !IsCommandedShare(share);
            last = now;
            continue;
        }
        ++outcome->m_Dropped;
        ++m_WindowDrops;
        if (sender)
            m_Drops.Add(1, from);
        else
            m_Drops.Add(1);
    }
}

void poReceivePass::FollowWindow(int64_t now)
{
    // A clock set back begins a window.
    if (now < m_WindowStart)
    {
        StartWindow(now);
        return;
    }
    if (now - m_WindowStart < kRestMilliseconds)
        return;
    // A window without a drop, or one long gone with nothing read since:
    // the flood is over.
    if (m_WindowDrops == 0 || now - m_WindowStart >= 2 * kRestMilliseconds)
    {
        m_Sifting = false;
        return;
    }
    StartWindow(now);
}

void poReceivePass::StartWindow(int64_t now)
{
    m_WindowStart = now;
    m_WindowDrops = 0;
    m_Others.m_Used = 0;
    m_FoundShare.m_Used = 0;
    m_Further.m_Used = 0;
    m_SharesUsed = 0;
    m_FurtherAwaited.m_Used = 0;
    m_AwaitedUsed = 0;
    m_FurtherCommanded.m_Used = 0;
    m_CommandedUsed = 0;
    m_AwaitedClassUsed = 0;
    m_Once.m_Used = 0;
    m_OnceSeen.reset();
}

poReceivePass::Share* poReceivePass::ShareOf(uint32_t sender)
{
    // The technician's commanded senders come first, whatever the record of
    // strays says: it is a hash, and a flood from enough addresses (or two
    // picked to share a node's bits) would otherwise take the commanded
    // node's place though it never strayed. What it sends unasked is still
    // charged to the others (Sift).
    if (m_Commanded && m_Commanded(sender))
        return PlaceOf(m_CommandedShares, &m_CommandedUsed, &m_FurtherCommanded, sender);
    // A sender that answered with something else lately is awaited no
    // more: it waits among the others until its stray period is over.
    if (m_Awaited && !IsStray(sender) && m_Awaited(sender))
        return AwaitedPlaceOf(sender);
    if (m_AwaitedOnce && m_AwaitedOnce(sender))
        return OnceShareOf(sender);
    if (m_Wanted && m_Wanted(sender))
        return PlaceOf(m_Shares, &m_SharesUsed, &m_Further, sender);
    if (m_Found && m_Found(sender))
        return &m_FoundShare;
    return &m_Others;
}

bool poReceivePass::IsAwaitedShare(const Share* share) const
{
    return share == &m_FurtherAwaited || share == &m_FurtherCommanded ||
           (share >= m_AwaitedShares.data() && share < m_AwaitedShares.data() + m_AwaitedShares.size()) ||
           (share >= m_CommandedShares.data() && share < m_CommandedShares.data() + m_CommandedShares.size());
}

bool poReceivePass::IsCommandedShare(const Share* share) const
{
    return share == &m_FurtherCommanded ||
           (share >= m_CommandedShares.data() && share < m_CommandedShares.data() + m_CommandedShares.size());
}

poReceivePass::Share* poReceivePass::AwaitedPlaceOf(uint32_t sender)
{
    for (size_t i = 0; i < m_AwaitedUsed; ++i)
    {
        if (m_AwaitedShares[i].m_Sender == sender)
            return &m_AwaitedShares[i];
    }
    if (m_AwaitedUsed < kAwaitedSenders)
        return PlaceOf(m_AwaitedShares, &m_AwaitedUsed, &m_FurtherAwaited, sender);
    // All taken: a place whose sender lost it since goes to this one, with
    // what its answers used of the window.
    for (size_t i = 0; i < m_AwaitedUsed; ++i)
    {
        if (IsStray(m_AwaitedShares[i].m_Sender))
        {
            m_AwaitedShares[i].m_Sender = sender;
            return &m_AwaitedShares[i];
        }
    }
    return &m_FurtherAwaited;
}

void poReceivePass::NotAnAnswer()
{
    if (!m_HandledAwaited)
        return;
    m_HandledStray = true;
    size_t a = 0;
    size_t b = 0;
    StrayBits(m_HandledSender, &a, &b);
    m_Strays.set(a);
    m_Strays.set(b);
    m_HandledAwaited = false;
}

bool poReceivePass::IsStray(uint32_t sender) const
{
    size_t a = 0;
    size_t b = 0;
    StrayBits(sender, &a, &b);
    return (m_Strays.test(a) && m_Strays.test(b)) || (m_LastStrays.test(a) && m_LastStrays.test(b));
}

void poReceivePass::StrayBits(uint32_t sender, size_t* a, size_t* b) const
{
    uint64_t h = (static_cast<uint64_t>(sender) + 0x5851F42D4C957F2Dull) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    *a = static_cast<size_t>(h % kOnceBits);
    *b = static_cast<size_t>((h >> 32) % kOnceBits);
}

void poReceivePass::FollowStrays(int64_t now)
{
    // A stray sender is forgiven one to two periods after it strayed: a
    // node that answers again gets its place back.
    if (now >= m_StrayPeriodStart && now - m_StrayPeriodStart < kStrayMilliseconds)
        return;
    m_LastStrays = m_Strays;
    m_Strays.reset();
    m_StrayPeriodStart = now;
}

void poReceivePass::OnceBits(uint32_t sender, size_t* a, size_t* b) const
{
    // Mixed with the window's start, so that senders sharing bits in one
    // window seldom share them in the next.
    uint64_t h = (static_cast<uint64_t>(sender) ^ (static_cast<uint64_t>(m_WindowStart) << 32)) *
                 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    *a = static_cast<size_t>(h % kOnceBits);
    *b = static_cast<size_t>((h >> 32) % kOnceBits);
}

poReceivePass::Share* poReceivePass::OnceShareOf(uint32_t sender)
{
    size_t a = 0;
    size_t b = 0;
    OnceBits(sender, &a, &b);
    if (m_OnceSeen.test(a) && m_OnceSeen.test(b))
        return nullptr;
    return &m_Once;
}

void poReceivePass::NoteOnce(uint32_t sender)
{
    size_t a = 0;
    size_t b = 0;
    OnceBits(sender, &a, &b);
    m_OnceSeen.set(a);
    m_OnceSeen.set(b);
}

template <size_t N>
poReceivePass::Share* poReceivePass::PlaceOf(std::array<Share, N>& shares, size_t* used, Share* further,
                                             uint32_t sender)
{
    for (size_t i = 0; i < *used; ++i)
    {
        if (shares[i].m_Sender == sender)
            return &shares[i];
    }
    if (*used == N)
        return further;
    Share& share = shares[(*used)++];
    share = Share();
    share.m_Sender = sender;
    return &share;
}
