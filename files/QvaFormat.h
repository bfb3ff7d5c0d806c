#pragma once
// The QVA scene file: layout constants, the version character, the size that
// a header announces, and the serializer that the scene writer uses.
//
// A scene file is a 254-byte header, the thumbnail, the background layer and
// further layer pages, the mask pages, the mesh records and (version 14 on)
// the mesh-panel table, each block directly after the previous one. The
// reader accepts a file only when its length is exactly what its header
// announces; the mesh records count at a fixed size per version.
//
// The field offsets of every record are in files/QvaLayout.h.
//
// The serializer is kept apart from the file so that every version can be
// produced (the program itself writes version 16; test fixtures and the
// fuzz corpus need the older ones).

#include "files/QvaLayout.h"
#include "model/ModelHost.h"
#include "platform/AnsiCodec.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace qva {

inline constexpr int kThumbnailSide = 350;
inline constexpr int kMaxVersion = 16;
inline constexpr int kWriterVersion = 16;
// The largest picture a scene may hold, on either side.
inline constexpr int kMaxSide = 30000;
inline constexpr int kMaxPanelRows = kMaxMeshPanelRows;

// Header byte 1 to the version (-1 and anything outside 0..16 is no version).
int VersionFromChar(std::uint8_t c);
std::uint8_t VersionChar(int version);

// 24-bit row length rb(w).
inline std::int64_t RowBytes(std::int64_t w) { return ((3 * w + 3) / 4) * 4; }

// The fields of the header that the readers use.
struct Header {
    int version = -1;
    int thumbOffset = 0;
    int width = 0;
    int height = 0;
    int planes = 0;
    int thumbWidth = 0;
    int thumbHeight = 0;
    int backgroundOffset = 0;
    bool distanceFlag = false;
    int distanceBaseDot = 0;
    int distanceLen = 0;
    int distancePoint[2] = {};
    QByteArray distanceKeyBoard;
    int layerBytes = 0;
    int maskBytes = 0;
    int maskCount = 0;
    int meshCount = 0;
    int materialMode = 0;
    int materialTotal = 0;
    int sceneNumber = 0;
    int panelRows = 0;
    int panelRowSize = 0;
};

// Parses the 254 header bytes; false when they are not a QVA header ("Q" and
// a version 0..16).
bool ParseHeader(const std::uint8_t* bytes, Header& header);
// The file length the header announces, in 64-bit arithmetic; -1 when the
// header cannot describe a readable file (a side of 0 or less or above
// 30000, negative counts or sizes).
std::int64_t AnnouncedFileSize(const Header& header);

// A companion file of a scene: the path up to the last "." of its file name
// (the whole path when the name has none) followed by ext (".BME", ".PXW", ".uni").
QString SideFileName(const QString& path, const QString& ext);

// Thumbnail size of a W x H scene: 350 on the long side, the short side in
// proportion, the long side recomputed from it (so it can come out at 349).
void ThumbnailSize(int width, int height, int& tw, int& th);

// Where a mesh row joins a folder already listed: at the end of the
// folder's rows, or (as the YOL conversion lists them) right after the
// folder row when the folder's rows run to the end of the list.
enum class PanelJoin { AtGroupEnd, AfterFolderWhenLast };
// Rebuilds the host's mesh-panel list from the meshes' group
// names, walking from the last mesh to the first.
void RebuildPanelFromGroups(TModelHost& mf, PanelJoin join = PanelJoin::AtGroupEnd);
// True when the panel rows are valid for the meshes held: every row of a
// known kind, every mesh row naming a mesh, every mesh named exactly once.
bool PanelMapsMeshes(const TModelHost& mf);

// What the serializer needs beyond the host's scene.
struct WriteOptions {
    int version = kWriterVersion;
    // The background layer's page name, and the code page it is stored in
    // (the running one when unset).
    QString backgroundName;
    std::optional<CodePage> backgroundCodePage;
    // When set, the material-image mode is 0 and each slot's texture name is
    // written (as the YOL conversion writes); otherwise mode 1 with empty names.
    bool keepTextureNames = false;
    // Every byte of the background layer's coverage table.
    std::uint8_t backgroundCoverage = 0;
    // A wide picture's thumbnail is exactly 350 wide (the short side in
    // proportion), as the YOL conversion makes it, rather than the long side
    // recomputed from the short one.
    bool exactThumbnailWidth = false;
};

// The whole file for the scene the host holds. pageNames receives the
// page-name list (".uni" lines after "0"). False when the scene cannot be
// written (no picture, or a picture that no reader would accept).
bool SerializeScene(TModelHost& mf, const WriteOptions& options, QByteArray& out, QStringList* pageNames = nullptr);
// The ".uni" page-name list of a scene: UTF-8 with a byte-order mark, "0" and
// then the names the serializer gave, each line ended by CR LF.
QByteArray PageNameListBytes(const QStringList& pageNames);

}  // namespace qva
