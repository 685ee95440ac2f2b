// The road network's cache is read by the route-search worker while the user-interface thread draws the map
// from it: the lock keeps the two apart, the tokens keep a caller from working without holding the lock.
#include "tests/map/scripted_layer.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr std::uint32_t kDrawnA = 533946;
constexpr std::uint32_t kDrawnB = 533947;
constexpr std::uint32_t kSearchedC = 523946;
constexpr std::uint32_t kSearchedD = 523947;

// Whether the entry holds the data of the mesh asked for.
bool Holds(const MeshCacheEntry* entry, std::uint32_t meshCode) {
    return entry != nullptr && entry->meshCode == meshCode && DataOf(entry) == meshCode;
}

} // namespace

TEST(MeshLayerThreadsTest, RouteSearchLoadsWhileTheMapIsDrawn) {
    CScriptedLayer layer{kDrawnA, kDrawnB, kSearchedC, kSearchedD};
    std::atomic<int> workerFaults{0};
    std::atomic<int> staleAccepted{0};
    std::atomic<bool> drawing{true};

    std::thread search([&] {
        std::uint32_t stale = 0;
        int searches = 0;
        while (drawing.load() || searches < 200) {
            // A token kept from an earlier search, presented without holding the lock.
            if (stale != 0 && (layer.GetMeshData(kSearchedC, stale) != nullptr || layer.Unlock(stale) == 0)) {
                staleAccepted.fetch_add(1);
            }
            const std::uint32_t token = layer.Lock();
            for (std::uint32_t code : {kSearchedC, kSearchedD, kDrawnA}) {
                if (!Holds(layer.GetMeshData(code, token), code)) {
                    workerFaults.fetch_add(1);
                }
            }
            layer.Unlock(token);
            stale = token;
            ++searches;
        }
    });

    int drawFaults = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const std::uint32_t token = layer.Lock();
        layer.RequestMesh(kDrawnA, token);
        layer.RequestMesh(kDrawnB, token);
        for (std::uint32_t code : {kDrawnA, kDrawnB}) {
            drawFaults += Holds(layer.GetMeshData(code, token), code) ? 0 : 1;
            POINT* points = layer.GetPointBuffer(64 + frame % 7);
            points[0] = POINT{frame, frame};
        }
        layer.ReleaseUnused(token);
        layer.Unlock(token);
    }
    drawing.store(false);
    search.join();

    EXPECT_EQ(drawFaults, 0);
    EXPECT_EQ(workerFaults.load(), 0);
    EXPECT_EQ(staleAccepted.load(), 0);
    EXPECT_EQ(layer.OverlappingLoads(), 0) << "two loads ran inside the layer at once";
    EXPECT_TRUE(layer.LockIsFree());
}

TEST(MeshLayerThreadsTest, WorkersStaleTokenIsRefusedWhileTheMapHoldsTheLock) {
    CScriptedLayer layer{kDrawnA, kSearchedC};
    std::promise<std::uint32_t> spentToken;
    std::promise<void> mapHoldsLock;
    std::promise<std::pair<bool, int>> staleOutcome;
    std::promise<bool> searchOutcome;

    std::thread search([&] {
        const std::uint32_t token = layer.Lock();
        layer.GetMeshData(kSearchedC, token);
        layer.Unlock(token);
        spentToken.set_value(token);

        mapHoldsLock.get_future().wait();
        staleOutcome.set_value({layer.GetMeshData(kSearchedC, token) != nullptr, layer.Unlock(token)});
        // A fresh search waits for the frame to end, then finds its mesh.
        const std::uint32_t fresh = layer.Lock();
        searchOutcome.set_value(Holds(layer.GetMeshData(kSearchedC, fresh), kSearchedC));
        layer.Unlock(fresh);
    });

    const std::uint32_t workersToken = spentToken.get_future().get();
    const std::uint32_t frame = layer.Lock();
    EXPECT_NE(frame, workersToken);
    layer.RequestMesh(kDrawnA, frame);
    mapHoldsLock.set_value();
    const auto [staleGotData, staleUnlock] = staleOutcome.get_future().get();
    EXPECT_FALSE(staleGotData);
    EXPECT_EQ(staleUnlock, 1);
    // The frame goes on undisturbed: the stale calls left the lock and the cache alone.
    EXPECT_TRUE(Holds(layer.GetMeshData(kDrawnA, frame), kDrawnA));
    EXPECT_EQ(layer.ReleaseUnused(frame), 0);
    EXPECT_EQ(layer.Unlock(frame), 0);

    EXPECT_TRUE(searchOutcome.get_future().get());
    search.join();
}
