/*
 * Checks a mesh cache through a scripted layer whose loads come from a small table instead of a
 * file. A test takes the lock, passes the token it got to the cache calls, then compares the
 * entries, the last-hit index and the log of loads with what should have happened. The usual frame
 * runs Lock, RequestMesh, GetMeshData, ReleaseUnused, Unlock, and ReleaseUnused decides from the
 * in-use flags what survives into the next frame. Out-of-memory cases arm an allocation failure
 * around a single call and look at what the cache gave up to finish it. The point buffer is tested
 * apart from all this, without lock or token.
 */
#include "common/navi_common.h"
#include "map/mesh_layer.h"
#include "platform/base/alloc_hook.h"
#include "tests/map/scripted_layer.h"
#include "tests/platform/draw/gdi_test_canvas.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

// The fixture lists these codes in this order, and the scripted layer numbers its directory from
// 0, so A to D have directory indexes 0 to 3. The checks on directoryIndex rely on that order.
constexpr std::uint32_t kMeshA = 533946;
constexpr std::uint32_t kMeshB = 533947;
constexpr std::uint32_t kMeshC = 533956;
constexpr std::uint32_t kMeshD = 533957;
constexpr std::uint32_t kAbsent = 644142; // not in the layer's directory

// Runs the work on another thread and answers what it answered.
template <class Work>
auto OnOtherThread(Work work) {
    // The result starts value-initialised and is filled in through a reference. The join comes
    // before the return, so the thread cannot outlive the locals it refers to, and the answer is
    // complete when it is read.
    decltype(work()) result{};
    std::thread([&] { result = work(); }).join();
    return result;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty table, an
// empty load log and a free lock.
class MeshLayerTest : public testing::Test {
protected:
    CScriptedLayer m_Layer{kMeshA, kMeshB, kMeshC, kMeshD};
};

} // namespace

// ---- Lock and token

TEST_F(MeshLayerTest, TokensAreNeverZeroAndNeverRepeatAcrossLayers) {
    CScriptedLayer other{kMeshA};
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 5000; ++i) {
        // The two layers take turns and share one set of seen tokens, so numbering kept separately
        // in each layer would soon produce a repeat. The 5000 rounds collect 10000 tokens.
        for (CMeshLayer* layer : {static_cast<CMeshLayer*>(&m_Layer), static_cast<CMeshLayer*>(&other)}) {
            const std::uint32_t token = layer->Lock();
            ASSERT_NE(token, 0u);
            ASSERT_TRUE(seen.insert(token).second) << "token " << token << " answered twice";
            ASSERT_EQ(layer->Unlock(token), 0);
        }
    }
}

TEST_F(MeshLayerTest, WrongTokenIsRefusedAndChangesNothing) {
    // A token that was valid once but is already given back, for comparison with the one taken
    // next.
    const std::uint32_t stale = m_Layer.Lock();
    m_Layer.Unlock(stale);
    const std::uint32_t token = m_Layer.Lock();
    ASSERT_EQ(m_Layer.RequestMesh(kMeshA, token), 0);
    ASSERT_NE(m_Layer.GetMeshData(kMeshA, token), nullptr);
    // A copy, not a reference, so that the comparison below still has the old values if a refused
    // call changes the entry.
    const MeshCacheEntry before = m_Layer.Entry(0);

    // Three ways to be wrong: a spent token, a number next to the current one, and zero, which
    // Lock does not hand out.
    for (const std::uint32_t wrong : {stale, token + 1, 0u}) {
        // The scratch entry carries B's code, so an InitEntry that wrote C or a FreeEntry that
        // cleared the code would show up in the last check of the loop.
        MeshCacheEntry scratch{kMeshB, 3, nullptr, 0, nullptr, 0};
        EXPECT_EQ(m_Layer.GetMeshData(kMeshB, wrong), nullptr);
        EXPECT_EQ(m_Layer.LoadMeshData(kMeshB, &scratch, wrong), MESH_WRONG_TOKEN);
        EXPECT_EQ(m_Layer.RequestMesh(kMeshB, wrong), 1);
        EXPECT_EQ(m_Layer.ReleaseUnused(wrong), 1);
        EXPECT_EQ(m_Layer.ClearCache(wrong), 1);
        EXPECT_EQ(m_Layer.InitEntry(&scratch, kMeshC, 1, wrong), 1);
        EXPECT_EQ(m_Layer.FreeEntry(&scratch, wrong), 1);
        EXPECT_EQ(m_Layer.Unlock(wrong), 1);
        EXPECT_EQ(scratch.meshCode, kMeshB);
    }
    ASSERT_EQ(m_Layer.EntryCount(), 1);
    // The scripted load checks the token before it writes to its log, so the one load recorded is
    // still A's.
    EXPECT_EQ(m_Layer.Loads().size(), 1u);
    EXPECT_EQ(m_Layer.Entry(0).meshCode, before.meshCode);
    EXPECT_EQ(m_Layer.Entry(0).pData, before.pData);
    EXPECT_EQ(m_Layer.Entry(0).inUse, before.inUse);
    // This has to be asked from another thread: the holder can take the lock again, as the nested
    // test shows, so on this thread the answer would be yes in either case.
    EXPECT_FALSE(OnOtherThread([&] { return m_Layer.LockIsFree(); })) << "a refused Unlock keeps the lock";

    EXPECT_EQ(m_Layer.Unlock(token), 0);
    EXPECT_TRUE(OnOtherThread([&] { return m_Layer.LockIsFree(); }));
    EXPECT_EQ(m_Layer.Unlock(token), 1) << "a token is spent by its Unlock";
}

// Tokens behave like a stack on one thread. Two Locks need two Unlocks, innermost first, and just
// the newest token not yet given back is accepted.
TEST_F(MeshLayerTest, NestedLockHidesTheOuterTokenUntilItIsGivenBack) {
    const std::uint32_t outer = m_Layer.Lock();
    const std::uint32_t inner = m_Layer.Lock();
    EXPECT_NE(inner, outer);
    EXPECT_EQ(m_Layer.RequestMesh(kMeshA, outer), 1);
    EXPECT_EQ(m_Layer.Unlock(outer), 1);
    EXPECT_EQ(m_Layer.RequestMesh(kMeshA, inner), 0);

    EXPECT_EQ(m_Layer.Unlock(inner), 0);
    EXPECT_FALSE(OnOtherThread([&] { return m_Layer.LockIsFree(); })) << "the outer hold remains";
    EXPECT_EQ(m_Layer.RequestMesh(kMeshB, inner), 1);
    EXPECT_EQ(m_Layer.RequestMesh(kMeshB, outer), 0) << "the outer holder works on";
    EXPECT_EQ(m_Layer.Unlock(outer), 0);
    EXPECT_TRUE(OnOtherThread([&] { return m_Layer.LockIsFree(); }));
}

// Knowing the number is not enough: the token counts on the thread that holds the lock. The
// refused calls must neither reach the loader nor spend the token, so the holder's own Unlock
// still succeeds.
TEST_F(MeshLayerTest, TheHoldersTokenIsRefusedOnAnotherThread) {
    const std::uint32_t token = m_Layer.Lock();
    EXPECT_EQ(OnOtherThread([&] { return m_Layer.GetMeshData(kMeshA, token); }), nullptr);
    EXPECT_EQ(OnOtherThread([&] { return m_Layer.Unlock(token); }), 1);
    EXPECT_TRUE(m_Layer.Loads().empty());
    EXPECT_EQ(m_Layer.Unlock(token), 0);
}

// ---- Requests, look-ups and the end-of-frame sweep

TEST_F(MeshLayerTest, FrameLoadsRequestedMeshesIntoTheirReservedEntries) {
    const std::uint32_t token = m_Layer.Lock();
    ASSERT_EQ(m_Layer.RequestMesh(kMeshA, token), 0);
    ASSERT_EQ(m_Layer.RequestMesh(kMeshB, token), 0);
    // Requests reserve entries in the order they arrive, A in 0 and B in 1, and load nothing yet.
    ASSERT_EQ(m_Layer.EntryCount(), 2);
    EXPECT_EQ(m_Layer.Entry(1).meshCode, kMeshB);
    EXPECT_EQ(m_Layer.Entry(1).directoryIndex, MESH_ENTRY_RESERVED);
    EXPECT_EQ(m_Layer.Entry(1).inUse, 1u);
    EXPECT_EQ(m_Layer.Entry(1).pData, nullptr);

    // B is fetched before A on purpose: the load log must follow the order of the look-ups, not
    // that of the requests.
    const MeshCacheEntry* b = m_Layer.GetMeshData(kMeshB, token);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, &m_Layer.Entry(1)) << "loaded into its reserved entry";
    EXPECT_EQ(DataOf(b), kMeshB);
    EXPECT_EQ(b->directoryIndex, 1);
    EXPECT_EQ(m_Layer.LastHit(), 1);
    EXPECT_EQ(m_Layer.GetMeshData(kMeshB, token), b) << "last hit, no second load";
    // Fetching A moves the last hit to entry 0, so the next look-up of B cannot be answered from
    // the last hit.
    EXPECT_EQ(DataOf(m_Layer.GetMeshData(kMeshA, token)), kMeshA);
    EXPECT_EQ(m_Layer.GetMeshData(kMeshB, token), b) << "found by the scan";
    EXPECT_EQ(m_Layer.Loads(), (std::vector<std::uint32_t>{kMeshB, kMeshA}));

    // A mesh already cached is only marked; a new one resets the last hit.
    ASSERT_EQ(m_Layer.ReleaseUnused(token), 0);
    EXPECT_EQ(m_Layer.RequestMesh(kMeshA, token), 0);
    EXPECT_EQ(m_Layer.LastHit(), 1);
    EXPECT_EQ(m_Layer.Entry(0).inUse, 1u);
    EXPECT_EQ(m_Layer.Entry(1).inUse, 0u);
    EXPECT_EQ(m_Layer.EntryCount(), 2);
    // B's entry is not in use here, yet the request adds a third entry instead of taking it.
    // Reusing an unused entry is left to GetMeshData.
    EXPECT_EQ(m_Layer.RequestMesh(kMeshC, token), 0);
    EXPECT_EQ(m_Layer.LastHit(), -1);
    EXPECT_EQ(m_Layer.EntryCount(), 3);

    // Code 0 marks free entries and names no mesh.
    EXPECT_EQ(m_Layer.RequestMesh(0, token), 0);
    EXPECT_EQ(m_Layer.GetMeshData(0, token), nullptr);
    EXPECT_EQ(m_Layer.EntryCount(), 3);
    // C was requested but not fetched, so the log still holds just B and A.
    EXPECT_EQ(m_Layer.Loads().size(), 2u);
    m_Layer.Unlock(token);
}

TEST_F(MeshLayerTest, SweepKeepsExactlyTheMeshesOfTheLastFrame) {
    const std::uint32_t token = m_Layer.Lock();
    for (std::uint32_t code : {kMeshA, kMeshB, kMeshC}) {
        m_Layer.RequestMesh(code, token);
        ASSERT_NE(m_Layer.GetMeshData(code, token), nullptr);
    }
    ASSERT_EQ(m_Layer.ReleaseUnused(token), 0); // end of frame 1: all three were used

    // Frame 2 uses B only.
    m_Layer.RequestMesh(kMeshB, token);
    ASSERT_NE(m_Layer.GetMeshData(kMeshB, token), nullptr);
    ASSERT_EQ(m_Layer.ReleaseUnused(token), 0);
    ASSERT_EQ(m_Layer.EntryCount(), 3) << "free entries stay in the table";
    EXPECT_EQ(m_Layer.LoadedMeshes(), (std::set<std::uint32_t>{kMeshB}));
    // The sweep clears the flag of the mesh it keeps as well, so B must be asked for again to
    // outlive the next sweep.
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m_Layer.Entry(i).inUse, 0u);
        if (m_Layer.Entry(i).meshCode != kMeshB) {
            EXPECT_EQ(m_Layer.Entry(i).meshCode, 0u);
            EXPECT_EQ(m_Layer.Entry(i).pMeshInfo, nullptr);
        }
    }

    // A frame that used nothing frees the table.
    ASSERT_EQ(m_Layer.ReleaseUnused(token), 0);
    EXPECT_EQ(m_Layer.EntryCount(), 0);
    EXPECT_EQ(m_Layer.LastHit(), -1);
    m_Layer.Unlock(token);
}

TEST_F(MeshLayerTest, UnrequestedMeshReusesAnUnusedEntryBeforeGrowing) {
    const std::uint32_t token = m_Layer.Lock();
    m_Layer.RequestMesh(kMeshA, token);
    m_Layer.RequestMesh(kMeshB, token);
    m_Layer.GetMeshData(kMeshA, token);
    m_Layer.GetMeshData(kMeshB, token);
    // Both meshes were used, so this sweep keeps their data. Requesting A afterwards marks entry 0
    // and leaves entry 1 open to be taken over.
    m_Layer.ReleaseUnused(token); // both kept, flags cleared
    m_Layer.RequestMesh(kMeshA, token);

    // B was not requested this frame: its entry is the candidate for C.
    const MeshCacheEntry* c = m_Layer.GetMeshData(kMeshC, token);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c, &m_Layer.Entry(1));
    EXPECT_EQ(m_Layer.LastHit(), 1);
    EXPECT_EQ(m_Layer.EntryCount(), 2);
    // Every entry is in use now: D grows the table.
    const MeshCacheEntry* d = m_Layer.GetMeshData(kMeshD, token);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(m_Layer.EntryCount(), 3);
    EXPECT_EQ(m_Layer.LastHit(), 2);
    // B is gone because C was loaded over its entry. C had no request, but fetching it marked its
    // entry as used, which is why D could not take it.
    EXPECT_EQ(m_Layer.LoadedMeshes(), (std::set<std::uint32_t>{kMeshA, kMeshC, kMeshD}));
    m_Layer.Unlock(token);
}

TEST_F(MeshLayerTest, FailedLoadIsNotRepeatedInTheFrameUnlessItFailedBeforeInitEntry) {
    m_Layer.MarkUnreadable(kMeshC);
    const std::uint32_t token = m_Layer.Lock();
    m_Layer.RequestMesh(kMeshA, token);

    // Read error after InitEntry: the failed entry carries a directory index and is answered as failed.
    EXPECT_EQ(m_Layer.GetMeshData(kMeshC, token), nullptr);
    // The failed entry is still recorded as the last hit, which is how the test finds it.
    const std::int32_t failed = m_Layer.LastHit();
    EXPECT_EQ(m_Layer.Entry(failed).meshCode, kMeshC);
    EXPECT_EQ(m_Layer.Entry(failed).directoryIndex, 2);
    EXPECT_EQ(m_Layer.Entry(failed).pData, nullptr);
    EXPECT_EQ(m_Layer.Entry(failed).inUse, 0u);
    // Loads A and moves the last hit away, so the second look-up of C has to find the failed entry
    // by the scan.
    m_Layer.GetMeshData(kMeshA, token);
    EXPECT_EQ(m_Layer.GetMeshData(kMeshC, token), nullptr);
    EXPECT_EQ(m_Layer.Loads(), (std::vector<std::uint32_t>{kMeshC, kMeshA}));

    // Absent from the file on a reserved entry: the load failed before InitEntry, so it is tried again.
    m_Layer.RequestMesh(kAbsent, token);
    EXPECT_EQ(m_Layer.GetMeshData(kAbsent, token), nullptr);
    m_Layer.GetMeshData(kMeshA, token);
    EXPECT_EQ(m_Layer.GetMeshData(kAbsent, token), nullptr);
    // C appears once because its entry remembers the failure. The absent mesh appears twice
    // because its entry was still merely reserved.
    EXPECT_EQ(m_Layer.Loads(), (std::vector<std::uint32_t>{kMeshC, kMeshA, kAbsent, kAbsent}));

    // Failures do not survive frames in which nobody asked for them.
    m_Layer.ReleaseUnused(token);
    m_Layer.ReleaseUnused(token);
    EXPECT_EQ(m_Layer.EntryCount(), 0);
    m_Layer.Unlock(token);
}

TEST_F(MeshLayerTest, FailedEntryIsReusedByAnotherMeshOfTheFrame) {
    m_Layer.MarkUnreadable(kMeshC);
    const std::uint32_t token = m_Layer.Lock();
    EXPECT_EQ(m_Layer.GetMeshData(kMeshC, token), nullptr);
    const MeshCacheEntry* a = m_Layer.GetMeshData(kMeshA, token);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, &m_Layer.Entry(0)) << "the failed entry is not in use, so it is taken";
    EXPECT_EQ(m_Layer.EntryCount(), 1);
    m_Layer.Unlock(token);
}

// ---- Running out of memory

TEST_F(MeshLayerTest, OutOfMemoryReleasesTheImagesAndEveryMeshAndRetriesOnce) {
    // The common image cache holds a drawn image, whose device bitmap is the memory to give back.
    CNaviCommon common;
    TestCanvas canvas(8, 8);
    auto* drawn = new CImageObject();
    ASSERT_EQ(drawn->CreateBlank(CDC::FromHandle(canvas.dc), 8, 8), 1);
    ASSERT_NE(drawn->Draw(CDC::FromHandle(canvas.dc), 0, 0, SRCCOPY), 0);
    ASSERT_EQ(common.m_ImageCache.AddImage(drawn, u"drawn"), drawn);
    // Proves that the image has a device bitmap before the failure, so that a null answer later
    // can be put down to the release.
    ASSERT_NE(drawn->GetMemDC(), nullptr);
    m_Layer.SetCommon(&common);
    m_Layer.SetMemoryBackAfterRelease(true);

    const std::uint32_t token = m_Layer.Lock();
    for (std::uint32_t code : {kMeshA, kMeshB, kMeshC}) {
        m_Layer.RequestMesh(code, token);
        ASSERT_NE(m_Layer.GetMeshData(code, token), nullptr);
    }
    // Clears all three flags; the two requests that follow mark A and B again, which leaves entry
    // 2 as the one to reuse.
    m_Layer.ReleaseUnused(token);
    m_Layer.RequestMesh(kMeshA, token);
    m_Layer.RequestMesh(kMeshB, token);
    const MeshCacheEntry* d = nullptr;
    {
        CAllocationFailureGuard failing(0);
        d = m_Layer.GetMeshData(kMeshD, token); // goes into C's entry, which this frame did not request
    }
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(DataOf(d), kMeshD);
    EXPECT_EQ(d, &m_Layer.Entry(2));
    EXPECT_EQ(m_Layer.ImageMemoryReleases(), 1);
    EXPECT_EQ(drawn->GetMemDC(), nullptr) << "the image cache gave its device bitmaps back";
    EXPECT_EQ(m_Layer.LoadedMeshes(), (std::set<std::uint32_t>{kMeshD})) << "the other meshes were released";
    // D is logged twice: the first try records itself and then fails to allocate its block, and
    // the retry after the release succeeds. A and B were lost although this frame had requested
    // them.
    EXPECT_EQ(m_Layer.Loads(), (std::vector<std::uint32_t>{kMeshA, kMeshB, kMeshC, kMeshD, kMeshD}));
    m_Layer.Unlock(token);
}

// Here the release does not end the armed failure, so the retry fails as well. The release must
// run once, not once per failure.
TEST_F(MeshLayerTest, OutOfMemoryTwiceGivesUpWithAFreeEntry) {
    const std::uint32_t token = m_Layer.Lock();
    ASSERT_NE(m_Layer.GetMeshData(kMeshA, token), nullptr);
    ASSERT_NE(m_Layer.GetMeshData(kMeshC, token), nullptr);
    m_Layer.ReleaseUnused(token);
    m_Layer.RequestMesh(kMeshA, token);
    // Starts as a non-null pointer, so the null found later can only come from the call.
    const MeshCacheEntry* b = &m_Layer.Entry(0);
    {
        CAllocationFailureGuard failing(0);
        b = m_Layer.GetMeshData(kMeshB, token);
    }
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(m_Layer.ImageMemoryReleases(), 1);
    EXPECT_EQ(m_Layer.Loads(), (std::vector<std::uint32_t>{kMeshA, kMeshC, kMeshB, kMeshB}))
        << "no second retry";
    ASSERT_EQ(m_Layer.EntryCount(), 2);
    EXPECT_EQ(m_Layer.Entry(0).meshCode, 0u) << "every mesh of the layer was released";
    // Unlike a read error, running out of memory does not leave the mesh code behind in the entry.
    // The failure is therefore not remembered, and the look-up below loads B in the same frame.
    EXPECT_EQ(m_Layer.Entry(1).meshCode, 0u) << "the target is left free";
    EXPECT_EQ(m_Layer.Entry(1).pData, nullptr);
    // Memory is back: the next request loads.
    ASSERT_NE(m_Layer.GetMeshData(kMeshB, token), nullptr);
    m_Layer.Unlock(token);
}

TEST_F(MeshLayerTest, TableThatCannotGrowIsServedFromReleasedEntries) {
    m_Layer.SetMemoryBackAfterRelease(true);
    const std::uint32_t token = m_Layer.Lock();
    m_Layer.RequestMesh(kMeshA, token);
    m_Layer.RequestMesh(kMeshB, token);
    ASSERT_NE(m_Layer.GetMeshData(kMeshA, token), nullptr);
    ASSERT_NE(m_Layer.GetMeshData(kMeshB, token), nullptr);

    // Starts at 0, the answer of a successful request, so the error code checked below must come
    // from the call.
    int requested = 0;
    {
        CAllocationFailureGuard failing(0);
        requested = m_Layer.RequestMesh(kMeshC, token);
    }
    EXPECT_EQ(requested, MESH_OUT_OF_MEMORY);
    EXPECT_EQ(m_Layer.EntryCount(), 2);

    // Every entry is in use, so D needs a new one; the growth fails and memory is given back first.
    const MeshCacheEntry* d = nullptr;
    {
        CAllocationFailureGuard failing(0);
        d = m_Layer.GetMeshData(kMeshD, token);
    }
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(DataOf(d), kMeshD);
    // The table did not grow. Releasing the meshes freed both entries and ended the armed failure,
    // so D could take one of the two and allocate its block.
    EXPECT_EQ(m_Layer.EntryCount(), 2);
    EXPECT_EQ(m_Layer.LoadedMeshes(), (std::set<std::uint32_t>{kMeshD}));
    m_Layer.Unlock(token);
}

// ---- Point buffer

TEST_F(MeshLayerTest, PointBufferHoldsTwoPointsPerRequestedPointAndOnlyGrows) {
    POINT* buffer = m_Layer.GetPointBuffer(100);
    ASSERT_NE(buffer, nullptr);
    buffer[199] = POINT{1, 2}; // the last of 2 x 100 slots is usable
    EXPECT_EQ(m_Layer.GetPointBuffer(100), buffer);
    EXPECT_EQ(m_Layer.GetPointBuffer(10), buffer);
    // Capacity counts requested points, not slots: 100 here stands for 200 POINTs. An equal or
    // smaller request gets the same buffer back.
    EXPECT_EQ(m_Layer.PointCapacity(), 100);

    POINT* grown = m_Layer.GetPointBuffer(1000);
    ASSERT_NE(grown, nullptr);
    grown[1999] = POINT{3, 4};
    EXPECT_EQ(m_Layer.PointCapacity(), 1000);

    POINT* failed = grown;
    {
        CAllocationFailureGuard failing(0);
        failed = m_Layer.GetPointBuffer(5000);
    }
    EXPECT_EQ(failed, nullptr);
    // A failed growth also drops the old buffer of 1000 points, so pointers obtained earlier must
    // not be used after a null answer. The next request starts again from nothing.
    EXPECT_EQ(m_Layer.PointCapacity(), 0);
    EXPECT_EQ(m_Layer.GetPointBuffer(0), nullptr) << "no buffer is kept after the failure";
    ASSERT_NE(m_Layer.GetPointBuffer(5), nullptr);
}
