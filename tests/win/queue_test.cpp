// Sending, posting, the queue's order and capacity, WM_QUIT, hooks, timers, idle messages.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "win/wm_internal.h"
#include "wm_fixture.h"

using namespace wmtest;

namespace {

class QueueTest : public WmTest {};

// WinSetHook takes every kind of hook as a plain PFN. The cast drops the check of the signature,
// so the function must really have the one its hook type is called with.
PFN AsPfn(PFNINPUTHOOK f) {
    return reinterpret_cast<PFN>(reinterpret_cast<void*>(f));
}

// Each handler adds its own number to the answer of a nested send, down to 0: a start of 3 would
// give 3 + 2 + 1 + 0 = 6. A start of 2000 puts 2001 handlers on the stack at once and must give
// 2001000.
TEST_F(QueueTest, SendIsSynchronousAndReentrantToAnyDepth) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    OnMessage() = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, bool* handled) -> MRESULT {
        if (msg != WM_USER) return nullptr;
        *handled = true;
        ULONG n = LONGFROMMP(mp1);
        if (n == 0) return MRFROMLONG(0);
        return MRFROMLONG(n + LONGFROMMR(WinSendMsg(hwnd, WM_USER, MPFROMLONG(n - 1), 0)));
    };
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPFROMLONG(2000), 0)), 2000u * 2001u / 2);
    // A send to no window answers null instead of reaching the handler.
    EXPECT_EQ(WinSendMsg(NULLHANDLE, WM_USER, 0, 0), nullptr);
}

TEST_F(QueueTest, TheLogTellsSentFromPostedAndASequenceMayLeaveOptionalEntriesOut) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    Record({WM_USER, WM_USER + 1, WM_USER + 2});
    WinPostMsg(w, WM_USER, MPFROMLONG(1), 0);
    // The send runs the handler before it returns, while the message posted a line earlier waits
    // for Drain. The log therefore starts with WM_USER + 1.
    WinSendMsg(w, WM_USER + 1, MPFROMLONG(2), 0);
    Drain();
    // WM_USER + 2 was never sent; as an optional entry it may be missing without failing the
    // match.
    EXPECT_SEQUENCE(Log(), {Msg{w, WM_USER + 1, 2, 0}.Sent(), Msg{w, WM_USER + 2, 0, 0}.Optional(),
                            Msg{w, WM_USER, 1, 0}.Posted()});
    // The same two messages in the same order, but the first was sent and not posted, so the match
    // must fail on that alone.
    EXPECT_FALSE(pmtest::SequenceIs(Log(), {Msg{w, WM_USER + 1, 2, 0}.Posted(), Msg{w, WM_USER, 1, 0}}));
    ::testing::AssertionResult shorter = pmtest::SequenceIs(Log(), {Msg{WM_USER + 1, 2, 0}});
    // One expected entry against a log of two fails as well: messages left over count as a
    // difference.
    EXPECT_FALSE(shorter);
    // The failure shows the actual sequence, by name, with how each came.
    std::string dump = shorter.message();
    EXPECT_NE(dump.find("{WM_USER+1, mp1 0x00000002, mp2 0x00000000, hwnd"), std::string::npos) << dump;
    EXPECT_NE(dump.find("{WM_USER, mp1 0x00000001, mp2 0x00000000, hwnd"), std::string::npos) << dump;
    EXPECT_NE(dump.find(", posted}"), std::string::npos) << dump;
}

// Five messages are queued once and then picked out by different filters. Each step relies on what
// the earlier ones took, so the order of the calls matters.
TEST_F(QueueTest, PostedMessagesComeInOrderThroughFilters) {
    HWND a = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    HWND a1 = Make(a, 0, 0, 5, 5);
    HWND b = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    ASSERT_TRUE(WinPostMsg(a, WM_USER + 1, MPFROMLONG(1), 0));
    ASSERT_TRUE(WinPostMsg(b, WM_USER + 2, MPFROMLONG(2), 0));
    ASSERT_TRUE(WinPostMsg(a1, WM_USER + 3, MPFROMLONG(3), 0));
    ASSERT_TRUE(WinPostMsg(b, WM_USER + 4, MPFROMLONG(4), 0));
    // This message belongs to the queue and to no window, so the window filters below pass it by
    // and it arrives with a null handle.
    ASSERT_TRUE(WinPostQueueMsg(hmq, WM_USER + 5, MPFROMLONG(5), 0));
    QMSG q;
    // Peeking leaves the message where it is.
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(q.msg, ULONG(WM_USER + 1));
    // A window filter takes the window's and its children's messages.
    ASSERT_TRUE(WinPeekMsg(hab, &q, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(q.msg, ULONG(WM_USER + 2));
    ASSERT_TRUE(WinGetMsg(hab, &q, a, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_USER + 1));
    ASSERT_TRUE(WinGetMsg(hab, &q, a, 0, 0));
    EXPECT_EQ(q.hwnd, a1);
    // Nothing is left for a or its child, though WM_USER + 4 and WM_USER + 5 are still queued.
    EXPECT_FALSE(WinPeekMsg(hab, &q, a, 0, 0, PM_REMOVE));
    // A range filter, and an inverted range (everything but the gap).
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, WM_USER + 5, WM_USER + 5));
    EXPECT_EQ(q.msg, ULONG(WM_USER + 5));
    EXPECT_EQ(q.hwnd, NULLHANDLE);
    // With the first bound above the last, a message passes if it is at or above the first or at
    // or below the last. Bounds of + 5 and + 3 shut out just + 4, the only message left; + 4 and +
    // 3 leave no gap, and it comes.
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, WM_USER + 5, WM_USER + 3, PM_REMOVE));
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, WM_USER + 4, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(q.msg, ULONG(WM_USER + 4));
    EXPECT_EQ(LONGFROMMP(q.mp1), 4u);
}

TEST_F(QueueTest, AFullQueueRefusesPostsAndLosesNothing) {
    ASSERT_TRUE(WinDestroyMsgQueue(hmq));
    // The fixture's queue is replaced by one with room for three messages before any window is
    // made, and hmq must follow, since later calls use it.
    hmq = WinCreateMsgQueue(hab, 3);
    ASSERT_NE(hmq, NULLHANDLE);
    MQINFO info;
    ASSERT_TRUE(WinQueryQueueInfo(hmq, &info, sizeof info));
    EXPECT_EQ(info.cmsgs, 3u);
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    for (ULONG i = 0; i < 3; ++i) ASSERT_TRUE(WinPostMsg(w, WM_USER, MPFROMLONG(i), 0));
    EXPECT_FALSE(WinPostMsg(w, WM_USER, MPFROMLONG(3), 0));
    EXPECT_EQ(WinGetLastError(hab), ERRORID(PMERR_QUEUE_FULL));
    // Posts to a window and posts to the queue share the same room.
    EXPECT_FALSE(WinPostQueueMsg(hmq, WM_USER, MPFROMLONG(3), 0));
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(LONGFROMMP(q.mp1), 0u);
    // Taking one message frees one place, and the post refused before now succeeds.
    EXPECT_TRUE(WinPostMsg(w, WM_USER, MPFROMLONG(3), 0));
    // 1 and 2 are from the first filling and 3 from the retry. A refused post that had been stored
    // after all would show up here as a second 3.
    for (ULONG i = 1; i <= 3; ++i) {
        ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
        EXPECT_EQ(LONGFROMMP(q.mp1), i);
    }
}

TEST_F(QueueTest, DefaultCapacityIs1024) {
    MQINFO info;
    ASSERT_TRUE(WinQueryQueueInfo(hmq, &info, sizeof info));
    EXPECT_EQ(info.cmsgs, 1024u);
    EXPECT_EQ(info.pid, ULONG(getpid()));
    PTIB tib;
    PPIB pib;
    // The thread's own information block gives the number that both the queue and a window made on
    // this thread must report.
    ASSERT_EQ(DosGetInfoBlocks(&tib, &pib), 0u);
    EXPECT_EQ(info.tid, tib->tib_ptib2->tib2_ultid);
    PID pid;
    TID tid;
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    ASSERT_TRUE(WinQueryWindowProcess(w, &pid, &tid));
    EXPECT_EQ(pid, info.pid);
    EXPECT_EQ(tid, info.tid);
}

TEST_F(QueueTest, WmQuitEndsTheLoopAndCloseDefaultsToQuit) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    // The default handling of WM_CLOSE posts WM_QUIT, so the loop would end without any code in
    // the window procedure.
    WinSendMsg(w, WM_CLOSE, 0, 0);
    QMSG q;
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_QUIT));
    // WM_QUIT ends the loop even when it is addressed to a window. WinGetMsg returns FALSE but
    // still fills in q, which is how mp1 reaches the caller as an exit code.
    WinPostMsg(w, WM_QUIT, MPFROMSHORT(9), 0);
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(SHORT1FROMMP(q.mp1), 9);
}

TEST_F(QueueTest, NestedLoopsEachEndAtTheirOwnQuit) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    std::vector<ULONG> seen;
    OnMessage() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, bool*) -> MRESULT {
        if (msg == WM_USER) {
            seen.push_back(LONGFROMMP(mp1));
            // Message 1 runs an inner loop inside its handler. That loop handles 2, stops at quit
            // 20 and uses it up; then 3 and quit 30 are posted for the outer loop. This gives 1,
            // 2, 20, 3, with 30 left in the outer q.
            if (LONGFROMMP(mp1) == 1) {
                // A modal loop inside a handler.
                WinPostMsg(hwnd, WM_USER, MPFROMLONG(2), 0);
                WinPostMsg(hwnd, WM_QUIT, MPFROMLONG(20), 0);
                QMSG q;
                while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
                seen.push_back(LONGFROMMP(q.mp1));
                WinPostMsg(hwnd, WM_USER, MPFROMLONG(3), 0);
                WinPostMsg(hwnd, WM_QUIT, MPFROMLONG(30), 0);
            }
        }
        return nullptr;
    };
    WinPostMsg(w, WM_USER, MPFROMLONG(1), 0);
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    EXPECT_EQ(LONGFROMMP(q.mp1), 30u);
    EXPECT_EQ(seen, (std::vector<ULONG>{1, 2, 20, 3}));
}

TEST_F(QueueTest, APostFromAnotherThreadWakesABlockedGetMsg) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    std::atomic<bool> waiting{false};
    std::thread poster([&] {
        while (!waiting) std::this_thread::yield();
        // The flag only says that the main thread is about to call WinGetMsg; the pause gives it
        // time to block there. If it has not blocked yet, the message is simply waiting for it and
        // the test still passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        WinPostMsg(w, WM_USER + 7, MPFROMLONG(77), 0);
    });
    waiting = true;
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    poster.join();
    EXPECT_EQ(q.hwnd, w);
    EXPECT_EQ(q.msg, ULONG(WM_USER + 7));
    EXPECT_EQ(LONGFROMMP(q.mp1), 77u);
}

TEST_F(QueueTest, ManyThreadsPostingLoseNothing) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([=] {
            // All 800 posts fit into the default 1024 places, so a refusal is unlikely; should one
            // come, the thread yields and tries the same message again.
            for (int i = 0; i < kEach; ++i) {
                while (!WinPostMsg(w, WM_USER, MPFROMLONG(t), MPFROMLONG(i))) std::this_thread::yield();
            }
        });
    }
    // The number expected next from each thread. Messages of different threads may mix freely, but
    // i from one thread must run 0, 1, 2 and so on, which shows a lost or doubled message at once.
    std::vector<int> next(kThreads, 0);
    QMSG q;
    for (int n = 0; n < kThreads * kEach; ++n) {
        ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
        int t = static_cast<int>(LONGFROMMP(q.mp1));
        EXPECT_EQ(static_cast<int>(LONGFROMMP(q.mp2)), next[t]);  // each thread's posts keep their order
        ++next[t];
    }
    for (auto& th : threads) th.join();
}

// Hooks are plain functions and can capture nothing, so they leave what they saw in this shared
// list. A test clears it before setting its hooks.
std::vector<ULONG>& HookSeen() {
    static std::vector<ULONG> seen;
    return seen;
}

// Returning TRUE discards the message: neither the program nor the hooks after this one get it.
BOOL EXPENTRY SwallowUserPlusOne(HAB, PQMSG q, ULONG) {
    HookSeen().push_back(q->msg);
    return q->msg == WM_USER + 1;
}

// The added 0x10000 marks entries of this hook, so the shared list tells the two hooks apart and
// shows which ran first.
BOOL EXPENTRY SwallowClicks(HAB, PQMSG q, ULONG) {
    HookSeen().push_back(q->msg | 0x10000);
    return q->msg == WM_BUTTON1DOWN;
}

TEST_F(QueueTest, InputHooksSeeEveryTakenMessageAndMayDiscardIt) {
    HWND w = Make(HWND_DESKTOP, 100, 100, 50, 50);
    HookSeen().clear();
    ASSERT_TRUE(WinSetHook(hab, hmq, HK_INPUT, AsPfn(SwallowUserPlusOne), NULLHANDLE));
    ASSERT_TRUE(WinSetHook(hab, hmq, HK_INPUT, AsPfn(SwallowClicks), NULLHANDLE));
    WinPostMsg(w, WM_USER + 1, 0, 0);
    WinPostMsg(w, WM_USER + 2, 0, 0);
    headless::ButtonDown(w, 10, 10);
    headless::ButtonUp(w, 10, 10);
    std::vector<ULONG> got;
    QMSG q;
    while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
        // Mouse moves and paints come along with a visible window and a click, but they are no
        // part of what is tested. They are still dispatched, as a paint that is never validated
        // would keep coming.
        if (q.msg != WM_MOUSEMOVE && q.msg != WM_PAINT) got.push_back(q.msg);
        WinDispatchMsg(hab, &q);
    }
    EXPECT_EQ(got, (std::vector<ULONG>{WM_USER + 2, WM_BUTTON1UP}));
    // The hook set last runs first; a discarding hook ends the chain.
    std::vector<ULONG> expectedStart = {(WM_USER + 1) | 0x10000, WM_USER + 1, (WM_USER + 2) | 0x10000,
                                        WM_USER + 2};
    // Checked first because the next line reads four entries from the list. What follows them,
    // from the click, is left open.
    ASSERT_GE(HookSeen().size(), expectedStart.size());
    EXPECT_EQ(std::vector<ULONG>(HookSeen().begin(), HookSeen().begin() + 4), expectedStart);
    EXPECT_TRUE(WinReleaseHook(hab, hmq, HK_INPUT, AsPfn(SwallowClicks), NULLHANDLE));
    // The hook is already gone, so a second release reports failure.
    EXPECT_FALSE(WinReleaseHook(hab, hmq, HK_INPUT, AsPfn(SwallowClicks), NULLHANDLE));
    EXPECT_TRUE(WinReleaseHook(hab, hmq, HK_INPUT, AsPfn(SwallowUserPlusOne), NULLHANDLE));
    // With both hooks released, the message that was swallowed before now arrives.
    WinPostMsg(w, WM_USER + 1, 0, 0);
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_USER + 1));
}

TEST_F(QueueTest, AMessageDiscardedOnAPeekIsGoneForTheGet) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    HookSeen().clear();
    ASSERT_TRUE(WinSetHook(hab, hmq, HK_INPUT, AsPfn(SwallowUserPlusOne), NULLHANDLE));
    WinPostMsg(w, WM_USER + 1, 0, 0);
    WinPostMsg(w, WM_USER + 2, 0, 0);
    QMSG q;
    // Even a peek that removes nothing runs the hooks. WM_USER + 1 is discarded for good and the
    // peek goes on to the next message, which stays queued for the get.
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(q.msg, ULONG(WM_USER + 2));
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_USER + 2));
    // Had the discarded message stayed in the queue, the get would have shown it to the hook a
    // second time.
    EXPECT_EQ(std::count(HookSeen().begin(), HookSeen().end(), WM_USER + 1), 1);
    WinReleaseHook(hab, hmq, HK_INPUT, AsPfn(SwallowUserPlusOne), NULLHANDLE);
}

std::vector<ULONG>& FilterCodes() {
    static std::vector<ULONG> codes;
    return codes;
}

// msgf is the code that the caller of WinCallMsgFilter passed, telling what kind of loop is
// asking. TRUE means the filter has dealt with the message, here for any key.
BOOL EXPENTRY FilterKeys(HAB, PQMSG q, ULONG msgf) {
    FilterCodes().push_back(msgf);
    return q->msg == WM_CHAR;
}

TEST_F(QueueTest, MessageFilterHooksRunFromAModalLoop) {
    HWND w = Make(HWND_DESKTOP, 100, 100, 50, 50);
    // The key goes to the window with the focus; without this, WM_CHAR could be missing from the
    // log for the wrong reason.
    WinSetFocus(HWND_DESKTOP, w);
    FilterCodes().clear();
    ASSERT_TRUE(WinSetHook(hab, hmq, HK_MSGFILTER, AsPfn(FilterKeys), NULLHANDLE));
    Record({WM_CHAR, WM_USER});
    headless::Key(VK_F5);
    WinPostMsg(w, WM_USER, 0, 0);
    WinPostMsg(w, WM_QUIT, 0, 0);
    // The loop of a modal box: every message first goes to the filter.
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) {
        if (!WinCallMsgFilter(hab, &q, MSGF_DIALOGBOX)) WinDispatchMsg(hab, &q);
    }
    // The key was filtered and never dispatched, so only WM_USER reached the window.
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].msg, ULONG(WM_USER));
    EXPECT_FALSE(FilterCodes().empty());
    for (ULONG code : FilterCodes()) EXPECT_EQ(code, ULONG(MSGF_DIALOGBOX));
    EXPECT_TRUE(WinReleaseHook(hab, hmq, HK_MSGFILTER, AsPfn(FilterKeys), NULLHANDLE));
    QMSG m{};
    m.msg = WM_CHAR;
    // With the hook released nothing claims the message, and even a WM_CHAR is to be dispatched.
    EXPECT_FALSE(WinCallMsgFilter(hab, &m, MSGF_DIALOGBOX));
}

TEST_F(QueueTest, PaintComesOnlyWhenNothingElseIsQueued) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 50, 50);
    // Gets the window's first paint out of the way, so that the WM_PAINT below comes from the
    // invalidation alone.
    Drain();
    // The invalidation comes before the post, yet the posted message is taken first: a paint is
    // not placed in line.
    WinInvalidateRect(w, nullptr, FALSE);
    WinPostMsg(w, WM_USER, 0, 0);
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_USER));
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_PAINT));
    EXPECT_EQ(q.hwnd, w);
    WinDispatchMsg(hab, &q);  // WinDefWindowProc validates
    EXPECT_FALSE(WinQueryUpdateRect(w, nullptr));
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, TimersPostWmTimerWhenDue) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    ASSERT_EQ(WinStartTimer(hab, w, 5, 20), 5u);
    QMSG q;
    // The 20 milliseconds have hardly begun, so there is nothing to take yet.
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));  // waits for it
    EXPECT_EQ(q.msg, ULONG(WM_TIMER));
    EXPECT_EQ(q.hwnd, w);
    EXPECT_EQ(LONGFROMMP(q.mp1), 5u);
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));  // and again
    EXPECT_EQ(q.msg, ULONG(WM_TIMER));
    EXPECT_TRUE(WinStopTimer(hab, w, 5));
    EXPECT_FALSE(WinStopTimer(hab, w, 5));
    // After the stop no WM_TIMER may be left behind.
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
}

// A message for an idle queue waits behind posted messages and paints, is
// never handed to a peek, and is dropped with its window.
TEST_F(QueueTest, AnIdleMessageComesOnlyWhenTheQueueWouldWait) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, WS_VISIBLE);
    HWND gone = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    // Queued first on purpose: if destroying its window did not drop it, this message would come
    // out of the get below ahead of WM_USER + 5.
    ASSERT_TRUE(pm::win::PostWhenIdle(gone, WM_USER + 6, 0, 0));
    ASSERT_TRUE(pm::win::PostWhenIdle(w, WM_USER + 5, MPFROMLONG(7), 0));
    WinDestroyWindow(gone);
    WinPostMsg(w, WM_USER, 0, 0);
    WinInvalidateRect(w, nullptr, FALSE);
    QMSG q;
    std::vector<ULONG> peeked;
    // The peeks empty the queue of the posted message and the paint, then report nothing, although
    // an idle message is still waiting.
    while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
        peeked.push_back(q.msg);
        WinDispatchMsg(hab, &q);
    }
    EXPECT_EQ(peeked, (std::vector<ULONG>{WM_USER, WM_PAINT}));
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_USER + 5));
    EXPECT_EQ(q.hwnd, w);
    EXPECT_EQ(LONGFROMMP(q.mp1), 7u);
    // A get on an empty queue would block for ever. The timer gives it something to return, and
    // anything but WM_TIMER would mean that the idle message came twice.
    ASSERT_EQ(WinStartTimer(hab, w, 1, 10), 1u);
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));  // the idle message came once
    EXPECT_EQ(q.msg, ULONG(WM_TIMER));
}

}  // namespace
