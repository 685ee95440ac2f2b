// Which host device stands for each of the device's serial port names ("COM1:", "COM2:", ...).
//
// A port name is looked up without regard to case, with or without its colon and the "\\.\" prefix. The
// device is the one set with SetSerialPortDevice or, when none is set, the one named by the environment
// variable MAPLARK_<NAME> (MAPLARK_COM1=/dev/ttyUSB0). A name without either has no device: the program
// never guesses at host devices.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Maps the port to a host device; an empty path removes the mapping (the environment counts again).
void SetSerialPortDevice(std::u16string_view portName, const std::filesystem::path& hostDevice);

// The host device of the port; empty when the name is not a port name (letters and digits) or nothing
// maps it.
std::filesystem::path SerialPortDeviceOf(std::u16string_view portName);

// The port name in its looked-up form: upper case, without the "\\.\" prefix and the colon ("COM1");
// empty when what remains is not made of ASCII letters and digits.
std::string SerialPortKeyOf(std::u16string_view portName);
