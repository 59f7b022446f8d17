// Reading and checking .tdskn skin files. Every offset and size taken from a file is checked
// against the bytes that are really there; a file that fails a check is refused with a reason
// that names the check and the offset.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "PictureKey.h"
#include "FcitxSettings.h"
#include "SkinFile.h"
#include "SkinSections.h"

namespace tandel {

// A skin file's header and its inflated payload, with the top directory filed by id.
struct SkinFileContents {
    SkinFileHeader header{};
    // Shared with the pictures kept from it, which stay where they lie, and with the document
    // that adopts it.
    std::shared_ptr<const std::vector<std::uint8_t>> payload =
        std::make_shared<const std::vector<std::uint8_t>>();
    std::size_t dataOffset = 0;  // where the data area starts: after the top directory
    DirEntry entries[kSlotCount]{};
    bool present[kSlotCount]{};
    // The entry of the Fcitx 5 settings, when the file has one.
    std::optional<DirEntry> fcitxSettings;

    std::span<const std::uint8_t> dataArea() const;
    // The bytes of entry id, empty when the file has none.
    std::span<const std::uint8_t> item(int id) const;
    std::size_t payloadOffset(int id) const { return dataOffset + entries[id].offset; }
};

// A skin file as the editor opens it: checked, inflated and restored into sections.
struct OpenedSkinFile {
    SkinFileContents contents;
    SkinSections sections;
    FcitxSettings fcitxSettings;
    // The keys of the pictures present, when the opener worked them out beforehand (off the
    // window's thread), so that adopting the file needs no pass over their bytes.
    std::optional<std::array<PictureKey, kSlotCount>> pictureKeys;
};

// Reads the header of a file longer than the header itself.
bool readSkinFileHeader(const std::filesystem::path& path, SkinFileHeader& header,
                        std::string* why);
bool parseSkinFileHeader(std::span<const std::uint8_t> file, SkinFileHeader& header,
                         std::string* why);

// Whether a header's signature must match its name, author and date. The editor's own recovery
// copy holds the information as the author typed it, before a save renews the signature.
enum class SignatureCheck { Required, Skipped };

// The editor's acceptance test of a header: signature, magic and format version.
bool checkSkinHeader(const SkinFileHeader& header, std::string* why,
                     SignatureCheck signature = SignatureCheck::Required);

// Inflates the zlib stream after the header into at most header.payloadSize bytes (itself at most
// kMaxPayloadSize); the payload is what the stream inflates to.
bool inflateSkinStream(std::span<const std::uint8_t> file, const SkinFileHeader& header,
                       std::vector<std::uint8_t>& payload, std::string* why);

// Inflates the payload after the header (already in contents.header), then indexes it.
bool inflateSkinPayload(std::span<const std::uint8_t> file, SkinFileContents& contents,
                        std::string* why);

// Files the top directory of contents.payload, checking that every entry lies inside the
// data area.
bool indexSkinPayload(SkinFileContents& contents, std::string* why);

// Puts every element of the file back into its fixed slot, starting from the given sections
// (those of a new skin): sections 2, 3 and 5 keep them when the file has none.
bool restoreSections(const SkinFileContents& contents, SkinSections& sections, std::string* why);

// The file's Fcitx 5 settings, empty when it has none; false, with the reason, when they are not
// well formed.
bool restoreFcitxSettings(const SkinFileContents& contents, FcitxSettings& settings,
                          std::string* why);

class WorkProgress;

// All of the above: what the editor does to open a file. progress, when given, counts the
// bytes read and then the bytes inflated; a cancel stops the work at its next step, with
// nothing and no reason.
std::optional<OpenedSkinFile> openSkinFile(std::span<const std::uint8_t> file, std::string* why,
                                           SignatureCheck signature = SignatureCheck::Required,
                                           WorkProgress* progress = nullptr);
std::optional<OpenedSkinFile> openSkinFile(const std::filesystem::path& path, std::string* why,
                                           SignatureCheck signature = SignatureCheck::Required,
                                           WorkProgress* progress = nullptr);

}  // namespace tandel
