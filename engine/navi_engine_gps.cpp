// The GPS receiver of the engine. Without a receiver the getters answer the values of no data.
#include "engine/gps_receiver.h"
#include "engine/lazy_object.h"
#include "engine/navi_engine.h"

#include <memory>

namespace {

// The serial line of every GPS receiver: 8 data bits, no parity, one stop bit.
constexpr BYTE kGpsByteSize = 8;
// These are the codes of the Windows serial API, where parity 0 is NOPARITY. The value is a code
// and no count.
constexpr BYTE kGpsParity = 0;
// Here 0 is ONESTOPBIT; a 1 would select one and a half stop bits.
constexpr BYTE kGpsStopBits = 0;

} // namespace

// Any mode but GPS_CREATE destroys the receiver and answers 1, even when there was none. Creating
// while a receiver exists keeps that one, so its state survives a second call.
int CNaviEngine::CreateGps(int mode) {
    if (mode != GPS_CREATE) {
        m_pGps.reset();
        return 1;
    }
    return BuildOnFirstUse(m_pGps, [this] { return std::make_unique<CGpsReceiver>(m_pCommon); }) != nullptr
               ? 1
               : 0;
}

// CreateGps has to come first, else this answers 0. The 1 tells only that a receiver was there to
// take the request. The line format is fixed above; the caller chooses just the baud rate.
int CNaviEngine::OpenGps(const CString& portOrMode, const CString& path, GpsFixCallback callback,
                         void* argument, DWORD baudRate) {
    if (!m_pGps) {
        return 0;
    }
    m_pGps->Open(portOrMode, path, callback, argument, baudRate, kGpsByteSize, kGpsParity, kGpsStopBits);
    return 1;
}

// Closing keeps the receiver object, so OpenGps can follow without another CreateGps.
int CNaviEngine::CloseGps() {
    return m_pGps ? m_pGps->Close() : 0;
}

int CNaviEngine::IsGpsRunning() {
    return m_pGps ? m_pGps->IsRunning() : 0;
}

int CNaviEngine::HasNewGpsData() {
    return m_pGps ? m_pGps->HasNewData() : 0;
}

void CNaviEngine::FeedGpsText(const char* bytes, int length) {
    if (m_pGps) {
        m_pGps->FeedText(bytes, length);
    }
}

// The fallback is a marker and not 0.0, because 0.0 is a real latitude.
double CNaviEngine::GetGpsLatitude() {
    return m_pGps ? m_pGps->GetLatitude() : GPS_NO_POSITION;
}

double CNaviEngine::GetGpsLongitude() {
    return m_pGps ? m_pGps->GetLongitude() : GPS_NO_POSITION;
}

int CNaviEngine::GetGpsSatellitesUsed() {
    return m_pGps ? m_pGps->GetSatellitesUsed() : 0;
}

int CNaviEngine::GetGpsSatellitesInView() {
    return m_pGps ? m_pGps->GetSatellitesInView() : 0;
}

// Without a receiver the time is not written, so the result has to be tested before it is read.
int CNaviEngine::GetGpsTime(std::int64_t* time) {
    return m_pGps ? m_pGps->GetTime(time) : 0;
}

double CNaviEngine::GetGpsSpeed() {
    return m_pGps ? m_pGps->GetSpeed() : 0.0;
}

double CNaviEngine::GetGpsAltitude() {
    return m_pGps ? m_pGps->GetAltitude() : 0.0;
}

// A dilution of precision is never negative, so -1.0 cannot be mistaken for a reading. HDOP and
// VDOP follow the same rule.
double CNaviEngine::GetGpsPdop() {
    return m_pGps ? m_pGps->GetPdop() : -1.0;
}

double CNaviEngine::GetGpsHdop() {
    return m_pGps ? m_pGps->GetHdop() : -1.0;
}

double CNaviEngine::GetGpsVdop() {
    return m_pGps ? m_pGps->GetVdop() : -1.0;
}

int CNaviEngine::GetGpsSatellites(GpsSatellite* out, int index) {
    return m_pGps ? m_pGps->GetSatellites(out, index) : 0;
}

std::int32_t CNaviEngine::GetGpsSignalLevel() {
    return m_pGps ? m_pGps->GetSignalLevel() : 0;
}

void CNaviEngine::EnableGpsPolling(int on) {
    if (m_pGps) {
        m_pGps->EnablePolling(on);
    }
}

void CNaviEngine::SendGpsCommand(const CString& text) {
    if (m_pGps) {
        m_pGps->SendCommand(text);
    }
}
