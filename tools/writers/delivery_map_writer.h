// Writes delivery map files, one per level-3 mesh: the 700 bytes of mesh-info records and the records of the
// mesh, with no header, at "<folder>YYXX\WYYXXyxVU.MAP" (the default pattern "%s\W%s.MAP").
#pragma once

#include "tools/writers/device_files.h"
#include "tools/writers/step_map_writer.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class CDeliveryMapWriter {
public:
    // The block of a mesh, created empty (every kind "*").
    VectorMesh& Mesh(std::uint32_t meshCode);
    CDeliveryMapWriter& Area(std::uint32_t meshCode, int kind, const std::vector<ShortXY>& points,
                             char letter = 'P');
    CDeliveryMapWriter& Line(std::uint32_t meshCode, int kind, const std::vector<ShortXY>& points);
    CDeliveryMapWriter& Text(std::uint32_t meshCode, int kind, std::int16_t x, std::int16_t y,
                             std::u16string_view name, std::u16string_view reading);

    // The path of a mesh's file below the folder: "YYXX\WYYXXyxVU.MAP".
    static std::u16string RelativePath(std::uint32_t meshCode);
    ByteVector Bytes(std::uint32_t meshCode) const;
    // Writes every mesh's file below a device folder (given with its trailing backslash).
    void Write(const CDeviceFiles& device, std::u16string_view folder) const;
    // Writes raw bytes as the file of a mesh (damaged files).
    static void WriteRaw(const CDeviceFiles& device, std::u16string_view folder, std::uint32_t meshCode,
                         const ByteVector& bytes);

private:
    std::map<std::uint32_t, VectorMesh> m_meshes;
};
