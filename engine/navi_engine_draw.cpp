// Drawing the map: the busy guard, the background, every listed layer in the eight passes, the bird's-eye
// sky, the end of every layer's frame, and the asynchronous form on a worker thread.
#include "common/image_object.h"
#include "engine/navi_engine.h"
#include "engine/poi_layer.h"
#include "map/base_map.h"
#include "map/build_map.h"
#include "map/city_map.h"
#include "map/delivery_map.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "map/middle_map.h"
#include "map/top_map.h"
#include "platform/base/clock.h"
#include "platform/base/exceptions.h"
#include "platform/base/kernel_object.h"
#include "platform/base/threads.h"
#include "route/route_engine.h"
#include "terrain/sea_level.h"

#include <chrono>
#include <mutex>
#include <string_view>

namespace {

// The passes of a frame, one letter each: areas, lines, marks and texts by the style sheet's convention.
constexpr std::string_view kPasses = "PLplMmCc";
// The passes a partly covering layer draws together, late, in pass 'l'.
constexpr std::string_view kLatePasses = "PLpl";

// A drawing marked running longer than this is taken for dead.
constexpr DWORD kStaleDrawingMs = 5000;
// How long a drawing asked to stop may take to end, on the host's clock.
constexpr std::chrono::milliseconds kCancelWait{500};

// Coverage of the view by the city map and by the base map.
constexpr int COVERAGE_CLOSED = 0;
constexpr int COVERAGE_PART = 1;
constexpr int COVERAGE_WHOLE = 2;

// The layers whose frame was prepared, as bits, in the order their frames end.
enum PreparedLayer : unsigned {
    PREPARED_CITY = 1u << 0,
    PREPARED_BASE = 1u << 1,
    PREPARED_BASE_2 = 1u << 2,
    PREPARED_MIDDLE = 1u << 3,
    PREPARED_TOP = 1u << 4,
    PREPARED_BUILD = 1u << 5,
    PREPARED_POI = 1u << 6,
    PREPARED_SEA_2000 = 1u << 7,
    PREPARED_SEA_500 = 1u << 8,
    PREPARED_SEA_50 = 1u << 9,
    PREPARED_SEA_5 = 1u << 10,
};

// Thrown inside the frame when a drawing is asked to stop.
struct DrawCancelled {};

// Set on a drawing thread whose done callback ended the engine: the thread touches nothing of it after.
thread_local bool t_engineEndedInCallback = false;

bool IsLatePass(char pass) {
    return kLatePasses.find(pass) != std::string_view::npos && pass != 'l';
}

} // namespace

// A drawing under way (on the drawing thread of DrawMapAsync) is asked to stop and waited for, by its
// signal: the wait is bounded on the host's clock, so that it takes no time of a virtual clock. Whether the
// drawing is stale is a matter of the program's time.
int CNaviEngine::DrawMap(CDC* dc, int flags) {
    if (m_bDrawing == 1 && GetTickCount() - m_dwDrawStartTick < kStaleDrawingMs) {
        m_bCancelDraw = 1;
        std::unique_lock lock(m_DrawEndMutex);
        if (!m_DrawEnded.wait_for(lock, kCancelWait, [this] { return m_bDrawing == 0; })) {
            return 0;
        }
    }
    // Once the drawing has been ended for good nothing is drawn. That request lives apart from the cancel,
    // which is cleared here, so that a drawing thread that gets here only after the engine's end began
    // does not draw a whole frame while the end waits for it.
    if (m_bDrawingEnded == 1) {
        return 0;
    }
    // The cancel and the start go before the drawing shows as running, so that a cancel asked of it is
    // not lost.
    m_bCancelDraw = 0;
    m_dwDrawStartTick = GetTickCount();
    m_bDrawing = 1;

    unsigned prepared = 0;
    int result = 1;
    try {
        result = DrawFrame(dc, flags, prepared);
    } catch (DrawCancelled&) {
        result = 0;
    } catch (CException& e) {
        e.Delete();
    }
    // Whatever stopped the frame, no layer keeps its cache lock.
    EndFrames(prepared);
    {
        std::lock_guard lock(m_DrawEndMutex);
        m_bDrawing = 0;
        m_DrawEnded.notify_all();
    }
    return result;
}

int CNaviEngine::DrawFrame(CDC* dc, int flags, unsigned& prepared) {
    if (!m_pLayerInfo) {
        // Left to the implementer: a sheet that cannot be allocated draws nothing, as after an exception.
        if (!EnsureLayerInfo()) {
            return 1;
        }
        SelectLayerSet(m_nLayerSet, m_nScaleIndex);
    }
    CLayerInfo* sheet = m_pLayerInfo.get();
    CMapViewport* view = m_pViewport.get();

    for (const int id : {LAYER_BASE_MAP, LAYER_BASE_MAP_2, LAYER_MIDDLE_MAP, LAYER_TOP_MAP, LAYER_BUILD_MAP,
                         LAYER_DELIVERY_MAP, LAYER_CITY_MAP, LAYER_SEA_LEVEL_2000, LAYER_SEA_LEVEL_500,
                         LAYER_SEA_LEVEL_50, LAYER_SEA_LEVEL_5}) {
        if (sheet->GetLayerPosition(id) < 0) {
            LoadLayer(id, LAYER_CLOSE);
        }
    }
    const MapRect& area = view->m_MapRect;
    sheet->InitLabelGrids(CRect(area.left, area.top, area.right, area.bottom), view->m_dScale);
    dc->SetBkMode(TRANSPARENT);

    const int layerCount = sheet->GetLayerCount();
    if (layerCount > 0) {
        const int item = sheet->FindItem(0, 0);
        if (CBrush* brush = item >= 0 ? sheet->GetFillBrush(0, item) : nullptr) {
            FillRectWithBrush(dc, &view->m_ScreenRect, brush);
        }
    }

    // Preparation: every layer takes its cache lock for the whole frame.
    const int firstId = sheet->GetLayerId(0);
    int cityCoverage = COVERAGE_CLOSED;
    if (m_pCityMap) {
        prepared |= PREPARED_CITY;
        const int missing = m_pCityMap->PrepareDraw(view, sheet);
        cityCoverage = missing == 1 && firstId != LAYER_CITY_MAP ? COVERAGE_PART : COVERAGE_WHOLE;
    }
    int baseCoverage = COVERAGE_CLOSED;
    if (m_pBaseMap) {
        prepared |= PREPARED_BASE;
        const int missing = m_pBaseMap->PrepareDraw(view, sheet, LAYER_BASE_MAP);
        baseCoverage = missing == 1 && firstId != LAYER_BASE_MAP ? COVERAGE_PART : COVERAGE_WHOLE;
    }
    if (m_pBaseMap2) {
        prepared |= PREPARED_BASE_2;
        m_pBaseMap2->PrepareDraw(view, sheet, LAYER_BASE_MAP_2);
    }
    if (m_pMiddleMap) {
        prepared |= PREPARED_MIDDLE;
        m_pMiddleMap->PrepareDraw(view, sheet);
    }
    if (m_pTopMap) {
        prepared |= PREPARED_TOP;
        m_pTopMap->PrepareDraw(view, sheet);
    }
    if (m_pBuildMap) {
        prepared |= PREPARED_BUILD;
        m_pBuildMap->PrepareDraw(view, sheet);
    }
    if (m_pPoi) {
        prepared |= PREPARED_POI;
        m_pPoi->PrepareDraw(view, sheet);
    }
    if (m_pSeaLevel2000) {
        prepared |= PREPARED_SEA_2000;
        m_pSeaLevel2000->BeginDraw(view, sheet);
    }
    if (m_pSeaLevel500) {
        prepared |= PREPARED_SEA_500;
        m_pSeaLevel500->BeginDraw(view, sheet);
    }
    if (m_pSeaLevel50) {
        prepared |= PREPARED_SEA_50;
        m_pSeaLevel50->BeginDraw(view, sheet);
    }
    if (m_pSeaLevel5) {
        prepared |= PREPARED_SEA_5;
        m_pSeaLevel5->BeginDraw(view, sheet);
    }

    const auto checkCancel = [this] {
        if (m_bCancelDraw == 1 || m_bDrawingEnded == 1) {
            throw DrawCancelled{};
        }
    };
    for (const char pass : kPasses) {
        for (int position = 0; position < layerCount; ++position) {
            DrawLayerPass(dc, sheet->GetLayerId(position), pass, flags, cityCoverage, baseCoverage);
            checkCancel();
        }
        if (pass == 'l' && m_bRouteVisible == 1) {
            DrawRoutes(dc);
            checkCancel();
        }
        if (pass == 'l' && view->GetMode() == MAP_VIEW_BIRDS_EYE) {
            DrawSky(dc);
            checkCancel();
        }
    }
    return 1;
}

void CNaviEngine::DrawLayerPass(CDC* dc, int layerId, char pass, int flags, int cityCoverage,
                                int baseCoverage) {
    CLayerInfo* sheet = m_pLayerInfo.get();
    CMapViewport* view = m_pViewport.get();
    const int mode = view->GetMode();
    // A layer that covers only part of the view draws its area and line passes late, over what the
    // layers drawn earlier in those passes left.
    const auto drawCovering = [&](auto&& drawPass) {
        if (pass == 'l') {
            for (const char late : kLatePasses) {
                drawPass(late);
            }
        } else if (!IsLatePass(pass)) {
            drawPass(pass);
        }
    };
    switch (layerId) {
    case LAYER_BASE_MAP:
        if (m_pBaseMap && cityCoverage != COVERAGE_WHOLE) {
            if (baseCoverage == COVERAGE_PART) {
                drawCovering([&](char p) { m_pBaseMap->DrawMap(dc, view, sheet, mode, flags, p, 0); });
            } else {
                m_pBaseMap->DrawMap(dc, view, sheet, mode, flags, pass, 1);
            }
        }
        break;
    case LAYER_BASE_MAP_2:
        if (m_pBaseMap2 && cityCoverage != COVERAGE_WHOLE) {
            m_pBaseMap2->DrawMap(dc, view, sheet, mode, flags, pass, 1);
        }
        break;
    case LAYER_MIDDLE_MAP:
        if (m_pMiddleMap && baseCoverage != COVERAGE_WHOLE) {
            m_pMiddleMap->DrawMap(dc, view, sheet, mode, flags, pass);
        }
        break;
    case LAYER_TOP_MAP:
        if (m_pTopMap) {
            m_pTopMap->DrawMap(dc, view, sheet, mode, flags, pass);
        }
        break;
    case LAYER_BUILD_MAP:
        if (m_pBuildMap) {
            m_pBuildMap->DrawMap(dc, view, sheet, mode, flags, pass);
        }
        break;
    case LAYER_DELIVERY_MAP:
        if (m_pDeliveryMap) {
            m_pDeliveryMap->DrawMap(dc, view, sheet, mode, flags, pass);
        }
        break;
    case LAYER_CITY_MAP:
        if (m_pCityMap) {
            if (cityCoverage == COVERAGE_PART) {
                drawCovering([&](char p) { m_pCityMap->DrawMap(dc, view, sheet, mode, flags, p); });
            } else {
                m_pCityMap->DrawMap(dc, view, sheet, mode, flags, pass);
            }
        }
        break;
    case LAYER_SEA_LEVEL_2000:
        if (m_pSeaLevel2000 && pass == 'P') {
            m_pSeaLevel2000->Draw(dc, view, sheet, mode);
        }
        break;
    case LAYER_SEA_LEVEL_500:
        if (m_pSeaLevel500 && pass == 'P') {
            m_pSeaLevel500->Draw(dc, view, sheet, mode);
        }
        break;
    case LAYER_SEA_LEVEL_50:
        if (m_pSeaLevel50 && pass == 'P') {
            m_pSeaLevel50->Draw(dc, view, sheet, mode);
        }
        break;
    case LAYER_SEA_LEVEL_5:
        if (m_pSeaLevel5 && pass == 'P') {
            m_pSeaLevel5->Draw(dc, view, sheet, mode);
        }
        break;
    case LAYER_POI:
        if (m_pPoi) {
            m_pPoi->Draw(dc, view, sheet, mode, flags, pass);
        }
        break;
    case LAYER_ROAD:
        if (m_pRoadNetwork) {
            m_pRoadNetwork->DrawMap(dc, view, sheet, mode, flags, pass);
        }
        break;
    default:
        // Ids the engine does not know draw nothing.
        break;
    }
}

// The other routes first, then the selected one over them, from where the vehicle stands on it.
void CNaviEngine::DrawRoutes(CDC* dc) {
    if (!m_pRouteEngine || m_pRouteEngine->GetRouteCount() < 1 || m_nRouteShapeCount <= 0 ||
        !m_pRouteShapes) {
        return;
    }
    const std::int32_t selected = m_pRouteEngine->GetSelectedIndex();
    for (int slot = 0; slot < m_nRouteShapeCount; ++slot) {
        if (slot != selected) {
            std::int32_t from = 0;
            m_pRouteEngine->DrawRoute(dc, m_pViewport.get(), m_pOtherLinePens, m_pOtherEdgePens, slot,
                                      &m_pRouteShapes[slot], &from);
        }
    }
    if (selected >= 0 && selected < m_nRouteShapeCount) {
        m_pRouteEngine->DrawRoute(dc, m_pViewport.get(), m_pSelectedLinePens, m_pSelectedEdgePens, selected,
                                  &m_pRouteShapes[selected], &m_RoutePos.index);
    }
}

void CNaviEngine::DrawSky(CDC* dc) {
    const CRect& screen = m_pViewport->m_ScreenRect;
    if (!m_pSkyImage) {
        const RECT strip{screen.left, screen.top, screen.right, screen.top + m_pViewport->m_nHorizonRows};
        dc->FillSolidRect(&strip, m_pLayerInfo->GetBrushColor(0, 0));
    } else if (!m_pSkyMask) {
        m_pSkyImage->Draw(dc, screen.left, screen.top, SRCCOPY);
    } else {
        m_pSkyMask->Draw(dc, screen.left, screen.top, SRCPAINT);
        m_pSkyImage->Draw(dc, screen.left, screen.top, SRCAND);
    }
}

void CNaviEngine::EndFrames(unsigned prepared) {
    if ((prepared & PREPARED_CITY) && m_pCityMap) {
        m_pCityMap->EndDraw();
    }
    if ((prepared & PREPARED_BASE) && m_pBaseMap) {
        m_pBaseMap->EndDraw();
    }
    if ((prepared & PREPARED_BASE_2) && m_pBaseMap2) {
        m_pBaseMap2->EndDraw();
    }
    if ((prepared & PREPARED_MIDDLE) && m_pMiddleMap) {
        m_pMiddleMap->EndDraw();
    }
    if ((prepared & PREPARED_TOP) && m_pTopMap) {
        m_pTopMap->EndDraw();
    }
    if ((prepared & PREPARED_BUILD) && m_pBuildMap) {
        m_pBuildMap->EndDraw();
    }
    if ((prepared & PREPARED_POI) && m_pPoi) {
        m_pPoi->EndDraw();
    }
    if ((prepared & PREPARED_SEA_2000) && m_pSeaLevel2000) {
        m_pSeaLevel2000->EndDraw();
    }
    if ((prepared & PREPARED_SEA_500) && m_pSeaLevel500) {
        m_pSeaLevel500->EndDraw();
    }
    if ((prepared & PREPARED_SEA_50) && m_pSeaLevel50) {
        m_pSeaLevel50->EndDraw();
    }
    if ((prepared & PREPARED_SEA_5) && m_pSeaLevel5) {
        m_pSeaLevel5->EndDraw();
    }
}

int CNaviEngine::DrawMapAsync(CDC* dc, int flags) {
    int idle = 0;
    if (!m_bAsyncDrawing.compare_exchange_strong(idle, 1)) {
        return 0;
    }
    // The last drawing's thread has left the engine; its end follows at once.
    JoinDrawThread();
    m_pAsyncDC = dc;
    m_nAsyncFlags = flags;
    CWinThread* thread = nullptr;
    try {
        thread = AfxBeginThread(&CNaviEngine::DrawThreadProc, this, THREAD_PRIORITY_NORMAL, 0,
                                CREATE_SUSPENDED, nullptr);
    } catch (CException& e) {
        e.Delete();
    }
    if (!thread) {
        m_bAsyncDrawing = 0;
        return 0;
    }
    // Kept, not self-deleting, so that the engine's end can wait for the thread's very end: a thread that
    // deletes its own object uses the handle table after it has left the engine, when the program may
    // already be ending.
    thread->m_bAutoDelete = FALSE;
    m_pDrawThread = thread;
    thread->ResumeThread();
    return 1;
}

UINT CNaviEngine::DrawThreadProc(LPVOID parameter) {
    auto* engine = static_cast<CNaviEngine*>(parameter);
    engine->DrawMap(engine->m_pAsyncDC, engine->m_nAsyncFlags);
    if (engine->m_pfnDrawDone) {
        engine->m_pfnDrawDone(engine->m_pDrawDoneArg);
        if (t_engineEndedInCallback) {
            return 1;
        }
    }
    // The thread's last touch of the engine: from here on it may be gone.
    engine->m_bAsyncDrawing = 0;
    return 1;
}

// Only the engine's end calls this on the drawing thread itself (from the done callback: DrawMapAsync
// refuses while the drawing runs). That thread cannot wait for its own end: its object goes at once, which
// lets the thread run on to its end by itself, and the thread leaves the engine alone from the callback on.
void CNaviEngine::JoinDrawThread() {
    if (m_pDrawThread == nullptr) {
        return;
    }
    if (m_pDrawThread->m_nThreadID == GetCurrentThreadId()) {
        t_engineEndedInCallback = true;
    } else {
        WaitForSingleObject(m_pDrawThread->m_hThread, INFINITE);
    }
    delete m_pDrawThread;
    m_pDrawThread = nullptr;
}

int CNaviEngine::SetDrawDoneCallback(DrawDoneCallback callback, void* argument) {
    m_pfnDrawDone = callback;
    m_pDrawDoneArg = argument;
    return 1;
}

void CNaviEngine::SetRoutePens(int set, CPen* line0, CPen* edge0, CPen* line1, CPen* edge1, CPen* line2,
                               CPen* edge2, CPen* line3, CPen* edge3) {
    auto& lines = set == 1 ? m_pSelectedLinePens : m_pOtherLinePens;
    auto& edges = set == 1 ? m_pSelectedEdgePens : m_pOtherEdgePens;
    lines = {line0, line1, line2, line3};
    edges = {edge0, edge1, edge2, edge3};
}

void CNaviEngine::SetRouteShapes(RouteShape* shapes, int count) {
    m_pRouteShapes = shapes;
    m_nRouteShapeCount = count;
}

void CNaviEngine::ResetRoutePosition() {
    m_RoutePos = RoutePosition{0, 0.0};
}

void CNaviEngine::SetSkyImages(CImageObject* image, CImageObject* mask) {
    m_pSkyImage = image;
    m_pSkyMask = mask;
}

void CNaviEngine::SetViewMode(int mode) {
    m_pViewport->SetMode(mode);
}

int CNaviEngine::GetViewMode() const {
    return m_pViewport->GetMode();
}

BOOL CNaviEngine::SetVehicleMarkShape(POINT** polygons, int pointCount) {
    return CMeshLayer::SetVehicleMarkShape(polygons, pointCount);
}

int CNaviEngine::FillRectWithBrush(CDC* dc, const RECT* rect, CBrush* brush) {
    // Without a DC or a brush there is nothing to fill with: FillRect refuses, as it does a null handle.
    return ::FillRect(dc ? dc->GetSafeHdc() : nullptr, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}
