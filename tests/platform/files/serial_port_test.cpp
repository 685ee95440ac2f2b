/*
 * Runs the serial port calls against pseudo-terminals instead of hardware. A port name such as
 * COM1: is turned into a key, the key into a host device, and CreateFileW opens that device as a
 * handle for the state, time-out, read and write calls. The tests then act on both ends: the
 * terminal object sends, receives, unplugs and replugs, while the handle shows what a program
 * would see. Port mappings belong to the whole process, so tests that set one by hand also clear
 * it or leave it to the terminal object.
 */
#include "platform/base/clock.h"
#include "platform/base/last_error.h"
#include "platform/files/file_handles.h"
#include "platform/files/serial_port.h"
#include "platform/files/serial_port_names.h"
#include "tests/fixtures/pseudo_terminal.h"
#include "tests/fixtures/temp_device.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

// A port is opened for both directions, unshared and with OPEN_EXISTING, since it cannot be
// created. A refusal gives INVALID_HANDLE_VALUE, with the reason in the last error.
HANDLE OpenPort(const char16_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Closes the port when the test ends, whatever it asserted.
struct PortHandle {
    HANDLE handle;
    explicit PortHandle(const char16_t* name) : handle(OpenPort(name)) {}
    ~PortHandle() {
        // A port that never opened has nothing to close.
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    bool Ok() const { return handle != INVALID_HANDLE_VALUE; }
};

// A port open on a pseudo-terminal as "COM1:".
class OpenPortTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on an
    // invalid handle.
    void SetUp() override { ASSERT_TRUE(port.Ok()); }

    // The order of these two members matters: the terminal has to exist before the port is opened
    // on it, and destruction in reverse order closes the port first.
    CPseudoTerminal terminal;
    PortHandle port{u"COM1:"};
};

TEST(SerialPortNames, PortNamesAreLookedUpAsTheDeviceWritesThem) {
    struct Case {
        std::u16string_view name;
        std::string key;
    } cases[] = {
        {u"COM1:", "COM1"}, {u"com1", "COM1"},  {u"\\\\.\\COM12:", "COM12"},
        {u"COM1/..", ""},   {u"..\\COM1:", ""}, {u"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialPortKeyOf(c.name), c.key) << std::string(c.name.begin(), c.name.end());

    EXPECT_TRUE(SerialPortDeviceOf(u"COM7:").empty());
    // The variable's name ends in the key, so com7 and COM7: lead to the same setting. A device
    // set by call takes precedence over it, and setting an empty path withdraws that device, so
    // the variable shows through again.
    setenv("MAPLARK_COM7", "/dev/ttyUSB3", 1);
    EXPECT_EQ(SerialPortDeviceOf(u"com7"), "/dev/ttyUSB3");
    SetSerialPortDevice(u"COM7:", "/dev/ttyACM0");
    EXPECT_EQ(SerialPortDeviceOf(u"COM7:"), "/dev/ttyACM0");
    SetSerialPortDevice(u"COM7:", {});
    EXPECT_EQ(SerialPortDeviceOf(u"COM7:"), "/dev/ttyUSB3");
    // The environment is shared by the whole test process, so the variable must not outlive this
    // test.
    unsetenv("MAPLARK_COM7");
}

TEST(SerialPortOpen, OnlyAMappedTerminalOpensAndOnlyOnce) {
    CTempDevice device;
    const auto plainFile = device.Base() / "not-a-port";
    {
        FILE* f = std::fopen(plainFile.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    struct Refused {
        const char* legend;
        std::filesystem::path device;
        DWORD error;
    } refused[] = {
        {"no mapping", {}, ERROR_FILE_NOT_FOUND},
        {"missing device", device.Base() / "ttyNone", ERROR_FILE_NOT_FOUND},
        {"a plain file", plainFile, ERROR_ACCESS_DENIED},
        {"a folder", device.Base(), ERROR_ACCESS_DENIED},
        {"a character device that is no terminal", "/dev/null", ERROR_ACCESS_DENIED},
    };
    for (const auto& r : refused) {
        // An empty path removes the mapping, which is how the first row comes to have none.
        SetSerialPortDevice(u"COM5:", r.device);
        SetLastError(0);
        EXPECT_EQ(OpenPort(u"COM5:"), INVALID_HANDLE_VALUE) << r.legend;
        EXPECT_EQ(GetLastError(), r.error) << r.legend;
    }
    SetSerialPortDevice(u"COM5:", {});

    CPseudoTerminal terminal(u"COM5:");
    // CREATE_ALWAYS makes no sense for a port and is refused even though COM5: is mapped to a
    // working terminal.
    EXPECT_EQ(CreateFileW(u"COM5:", GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    {
        PortHandle port(u"COM5:");
        ASSERT_TRUE(port.Ok());
        // Held exclusively, under any spelling of its name.
        EXPECT_EQ(OpenPort(u"\\\\.\\com5:"), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    // The block's end closed the first handle, and the exclusive hold must have ended with it.
    PortHandle again(u"\\\\.\\COM5:");
    EXPECT_TRUE(again.Ok());
}

using SerialPortState = OpenPortTest;

TEST_F(SerialPortState, RateAndFramingAreSetAndReadBackAndBadOnesAreRefused) {
    DCB dcb{};
    ASSERT_TRUE(GetCommState(port.handle, &dcb));
    // A pseudo-terminal always runs eight bits without parity, so only rate and stop bits show here.
    dcb.BaudRate = 4800;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = TWOSTOPBITS;
    ASSERT_TRUE(SetCommState(port.handle, &dcb));
    // A fresh, zeroed structure makes sure that the values checked come from the port and not from
    // the request.
    DCB read{};
    ASSERT_TRUE(GetCommState(port.handle, &read));
    EXPECT_EQ(read.BaudRate, 4800u);
    EXPECT_EQ(read.ByteSize, 8);
    EXPECT_EQ(read.Parity, NOPARITY);
    EXPECT_EQ(read.StopBits, TWOSTOPBITS);

    struct Bad {
        const char* legend;
        DWORD baud;
        BYTE byteSize;
        BYTE parity;
        BYTE stopBits;
    } bad[] = {
        {"rate 0 would hang the line up", 0, 8, NOPARITY, ONESTOPBIT},
        {"a rate the host cannot run", 12345, 8, NOPARITY, ONESTOPBIT},
        {"nine data bits", 9600, 9, NOPARITY, ONESTOPBIT},
        {"an unknown parity", 9600, 8, 5, ONESTOPBIT},
        {"one and a half stop bits", 9600, 8, NOPARITY, ONE5STOPBITS},
    };
    for (const auto& b : bad) {
        // Starts from the settings that were accepted, then replaces the four fields under test.
        DCB change = read;
        change.BaudRate = b.baud;
        change.ByteSize = b.byteSize;
        change.Parity = b.parity;
        change.StopBits = b.stopBits;
        EXPECT_FALSE(SetCommState(port.handle, &change)) << b.legend;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << b.legend;
        // The rows ask for other rates and stop bits than the 4800 and two in force. Finding both
        // unchanged shows that a refused request is not applied in part, for example 9600 set
        // before the nine data bits are turned down.
        DCB kept{};
        ASSERT_TRUE(GetCommState(port.handle, &kept));
        EXPECT_EQ(kept.BaudRate, 4800u) << b.legend;
        EXPECT_EQ(kept.StopBits, TWOSTOPBITS) << b.legend;
    }
    // The communication calls need a port.
    EXPECT_FALSE(GetCommState(nullptr, &dcb));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

using SerialPortTransfer = OpenPortTest;

TEST_F(SerialPortTransfer, QueuedBytesAreCountedAndReadsKeepTheirTimeouts) {
    COMMTIMEOUTS timeouts{};
    ASSERT_TRUE(GetCommTimeouts(port.handle, &timeouts));
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u);

    // Raw: carriage returns and control characters arrive unchanged.
    const std::string sent = "$GPGGA,1*00\r\n\x03\x7f";
    terminal.Send(sent);
    COMSTAT stat{};
    // Starts at 1 so that the zero expected later must have been written by the call.
    DWORD errors = 1;
    // The terminal hands the bytes on a moment after they were sent.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (stat.cbInQue < sent.size() && std::chrono::steady_clock::now() < giveUp) {
        ASSERT_TRUE(ClearCommError(port.handle, &errors, &stat));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(stat.cbInQue, sent.size());
    EXPECT_EQ(errors, 0u);

    // Answer at once with what is there.
    timeouts = {MAXDWORD, 0, 0, 0, 0};
    // An interval of MAXDWORD with both read totals at zero means no waiting at all.
    ASSERT_TRUE(SetCommTimeouts(port.handle, &timeouts));
    char buffer[64] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(port.handle, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), sent);
    // The queue is now empty, and that is a successful read of zero bytes rather than a failure.
    ASSERT_TRUE(ReadFile(port.handle, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 0u);

    // A total time-out ends a read of a silent line with nothing; one that is met reads all it asked for.
    timeouts = {0, 0, 20, 0, 0};
    // The total for a read is multiplier times bytes plus constant, here 0 * 64 + 20 = 20 ms.
    ASSERT_TRUE(SetCommTimeouts(port.handle, &timeouts));
    ASSERT_TRUE(ReadFile(port.handle, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 0u);
    terminal.Send("abcdef");
    timeouts = {0, 0, 5000, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(port.handle, &timeouts));
    // Asks for exactly the six bytes sent, so the read can finish on the last one instead of using
    // up its 5000 ms.
    ASSERT_TRUE(ReadFile(port.handle, buffer, 6, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "abcdef");
    // The interval ends a read once the line pauses after its first byte.
    terminal.Send("xyz");
    timeouts = {20, 0, 5000, 0, 0};
    // Only three of the 64 bytes asked for will come. The 20 ms gap after them ends the read long
    // before the total of 5000 ms.
    ASSERT_TRUE(SetCommTimeouts(port.handle, &timeouts));
    ASSERT_TRUE(ReadFile(port.handle, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "xyz");

    DWORD written = 0;
    ASSERT_TRUE(WriteFile(port.handle, "$PSRF,1*00\r\n", 12, &written, nullptr));
    EXPECT_EQ(written, 12u);
    EXPECT_EQ(terminal.ReceiveFromProgram(12, 5000), "$PSRF,1*00\r\n");
}

using SerialPortTransfer = OpenPortTest;

TEST_F(SerialPortTransfer, AnUnpluggedDeviceFailsEveryCallWithoutWaiting) {
    // A read that waited on the dead line would take a full minute, which makes any waiting plain
    // to see.
    COMMTIMEOUTS timeouts{0, 0, 60000, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(port.handle, &timeouts));
    terminal.Unplug();
    COMSTAT stat{};
    EXPECT_FALSE(ClearCommError(port.handle, nullptr, &stat));
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
    char buffer[16];
    // Set to 1 to show that a failed read still writes a count of zero.
    DWORD got = 1;
    EXPECT_FALSE(ReadFile(port.handle, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
    EXPECT_FALSE(WriteFile(port.handle, "x", 1, &got, nullptr));
}

using SerialPortReplug = OpenPortTest;

TEST_F(SerialPortReplug, AnUnpluggedDeviceIsOpenedAgainWithItsSettingsWhenItComesBack) {
    // With the virtual clock the test steps through the one-second retry exactly, without
    // sleeping.
    CVirtualClock clock;
    DCB dcb{};
    ASSERT_TRUE(GetCommState(port.handle, &dcb));
    dcb.BaudRate = 4800;
    dcb.StopBits = TWOSTOPBITS;
    ASSERT_TRUE(SetCommState(port.handle, &dcb));
    COMMTIMEOUTS atOnce{MAXDWORD, 0, 0, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(port.handle, &atOnce));
    // ClearCommError serves as the probe: when a look is due it is also the call that tries to
    // open the device again, so each use can start a new second.
    const auto stillGone = [&](const char* legend) {
        COMSTAT stat{};
        EXPECT_FALSE(ClearCommError(port.handle, nullptr, &stat)) << legend;
        EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE) << legend;
    };

    terminal.Unplug();
    stillGone("unplugged");
    // The name is looked up again once a second, and only a terminal behind it is taken.
    SetSerialPortDevice(u"COM1:", "/dev/null");
    // The second is up, so the probe below looks, finds /dev/null and rejects it. The next look is
    // due 1000 ms after this one.
    clock.Advance(1000);
    stillGone("a character device that is no terminal");
    SetSerialPortDevice(u"COM1:", terminal.LinkPath());
    terminal.Replug();
    stillGone("plugged in again, within the second of the last look");
    // No time has passed since the rejected look, so 999 ms is still one short; the single
    // millisecond added afterwards makes 1000 and lets the device be opened.
    clock.Advance(999);
    stillGone("plugged in again, a millisecond before the next look");
    clock.Advance(1);
    COMSTAT stat{};
    ASSERT_TRUE(ClearCommError(port.handle, nullptr, &stat)) << "the device is back";

    // The same handle now works on the new device: its rate and framing set again, the time-outs kept,
    // held exclusively, bytes both ways.
    DCB read{};
    ASSERT_TRUE(GetCommState(port.handle, &read));
    EXPECT_EQ(read.BaudRate, 4800u);
    EXPECT_EQ(read.StopBits, TWOSTOPBITS);
    // The reopened device must be held as exclusively as the first one was.
    EXPECT_EQ(OpenPort(u"COM1:"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    const std::string sent = "$GPRMC,1*00\r\n";
    terminal.Send(sent);
    // The time-outs kept from before make a read return at once with whatever is there, so all 13
    // bytes have to be queued first or the read could come back short.
    while (terminal.QueuedForProgram() < static_cast<int>(sent.size()))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    char buffer[64] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(port.handle, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), sent);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(port.handle, "$PSRF,1*00\r\n", 12, &written, nullptr));
    EXPECT_EQ(terminal.ReceiveFromProgram(12, 5000), "$PSRF,1*00\r\n");
}

} // namespace
