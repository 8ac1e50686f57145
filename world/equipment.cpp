// The equipment table: its file, its names file and the equipment choice of
// the dialogs.
#include "world/equipment.h"

#include "foundation/debug.h"
#include "foundation/paths.h"
#include "foundation/text_tables.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>
#include <string>

EquipRecord gEquipment[kMaxEquipment];
uint16_t gNumEquipment = 0;
char gEquipFileName[256];
uint8_t gEquipChanged = 0;

// Entry n of gDialogEquipIx is the equipment index of the n-th type that FillEquipCombo added;
// gNumDialog counts the entries in use.
int16_t gNumDialog = 0;
int16_t gDialogEquipIx[100];
// A filter value counts only while its "all" switch is 0.
int16_t gEquipAllCountries = 1, gEquipCountryFilter = 0;
int16_t gEquipAllClasses = 1, gEquipClassFilter = 0;
// Place i of each combo filters on race i or class i; place 0 shows all.
char gCountryNames[17][20] = {
    "All",     "Sylhari",  "Imperial", "Vrakkan", "Ostmark",  "Caldera", "Norvane",  "Tessaly",  "Brannoch",
    "Iskeron", "Valdmoor", "Sardene",  "Kethra",  "Umbrevel", "Lorrain", "Marrowin", "Outlands",
};
// Place 0, "All", is part of this count.
int16_t gCountryCount = 16;

// The country and class names and the loaded equipment names are not touched here.
void ResetEquipmentGlobals() {
    std::memset(gEquipment, 0, sizeof gEquipment);
    gNumEquipment = 0;
    std::memset(gEquipFileName, 0, sizeof gEquipFileName);
    gEquipChanged = 0;
    gNumDialog = 0;
    std::memset(gDialogEquipIx, 0, sizeof gDialogEquipIx);
    gEquipAllCountries = 1;
    gEquipCountryFilter = 0;
    gEquipAllClasses = 1;
    gEquipClassFilter = 0;
    gCountryCount = 16;
}
char gClassNames[9][20] = {
    "All", "Aerial", "Assault", "Devastator", "War Machine", "Tactical", "Scout", "Artillery", "Thaumer",
};

namespace {

// The names file beside an equipment file: the same path with ".txt".
std::string NamesFilePath(const char* path) {
    std::string names(path);
    // A dot counts as the start of an extension only behind the last slash, so "data.v1/Demo"
    // becomes "data.v1/Demo.txt" and is not cut at the folder name.
    const size_t slash = names.find_last_of("\\/");
    const size_t dot = names.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) names.resize(dot);
    return names + ".txt";
}

}  // namespace

// The file is a two-byte record count followed by that many raw EquipRecords. The table is emptied
// before anything is tested, so a null path or a file that does not open also leaves no old
// records behind.
bool LoadEquipmentFile(const char* path) {
    std::memset(gEquipment, 0, sizeof(gEquipment));
    gNumEquipment = 0;
    if (!path) return false;
    // Read-only: the equipment file is only read here.
    FILE* file = plat::OpenFile(path, "rb");
    if (!file) {
        DebugLog(kLogErrors, "Unable to open file %s \n", path);
        return false;
    }
    // A refused file leaves the table empty: units of half a table would
    // fight with zero statistics.
    auto refuse = [&](const char* reason, unsigned a = 0, unsigned b = 0) {
        char why[128];
        std::snprintf(why, sizeof(why), reason, a, b);
        DebugLog(kLogErrors, "could not load equipment file %s: %s\n", path, why);
        std::fclose(file);
        std::memset(gEquipment, 0, sizeof(gEquipment));
        gNumEquipment = 0;
        return false;
    };
    uint8_t countBytes[2] = {};
    if (std::fread(countBytes, 1, sizeof(countBytes), file) != sizeof(countBytes)) {
        return refuse(std::ferror(file) ? "the record count cannot be read" : "the record count is missing");
    }
    // The low byte comes first: bytes 0x2C and 0x01 make 300, which the next test refuses.
    const uint16_t count = static_cast<uint16_t>(countBytes[0] | (countBytes[1] << 8));
    // This must come before the records are read, because fread writes straight into gEquipment
    // and the count is its only limit.
    if (count > kMaxEquipment) return refuse("%u records are more than the table's %u", count, kMaxEquipment);
    const size_t records = std::fread(gEquipment, sizeof(EquipRecord), count, file);
    // fread counts whole records, so a file cut off inside its last record comes up one short and
    // is refused.
    if (records != count) {
        if (std::ferror(file)) return refuse("the records cannot be read");
        return refuse("it holds %u whole records of its %u", static_cast<unsigned>(records), count);
    }
    gNumEquipment = count;
    gEquipChanged = 0;
    std::fclose(file);
    // The names are loaded only once the records are accepted, and the result does not depend on
    // them.
    LoadEquipmentNameText(NamesFilePath(path).c_str());
    return true;
}

bool SaveEquipmentFile(uint16_t count, const char* path) {
    if (!path || count > kMaxEquipment) return false;
    // Written beside the old file and put in its place at the end, so a
    // failed save keeps the previous table.
    const std::string temporary = std::string(path) + ".new";
    FILE* file = CreateFileForWrite(temporary.c_str(), path);
    if (!file) return false;
    // Same byte order as LoadEquipmentFile reads, whatever the machine uses.
    const uint8_t countBytes[2] = {static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
    bool written = std::fwrite(countBytes, sizeof(countBytes), 1, file) == 1;
    if (written && count > 0) written = std::fwrite(gEquipment, sizeof(EquipRecord), count, file) == count;
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed
    // write. The file must also be closed before it is moved.
    if (std::fclose(file) != 0) written = false;
    if (!written || !plat::MoveFileReplace(temporary.c_str(), path)) {
        plat::DeleteFile(temporary.c_str());
        return false;
    }
    // Reached only with the new table in place; a failed save leaves the changed mark as it was.
    // The names file is written last and does not affect the result.
    gEquipChanged = 0;
    WriteEquipmentNameText(NamesFilePath(path).c_str());
    return true;
}

void ClearEquipCombo(HWND dialog) {
    // The combo is emptied only if the last fill recorded an entry.
    if (gNumDialog > 0) plat::SendDlgItemMessage(dialog, kEquipNameCombo, plat::CB_RESETCONTENT, 0, 0);
    gNumDialog = 0;
}

void FillEquipCombo(HWND dialog) {
    ClearEquipCombo(dialog);
    gNumDialog = 0;
    const int records = gNumEquipment < kMaxEquipment ? gNumEquipment : kMaxEquipment;
    // Record 0 is never offered. Starting at 1 also means that at most 99 types are added, which
    // fits the 100 places of gDialogEquipIx.
    for (int i = 1; i < records; ++i) {
        const EquipRecord& record = gEquipment[i];
        if (!(record.unitFlags & EQUIP_IN_USE)) continue;
        if (gEquipAllCountries == 0 && record.race != gEquipCountryFilter) continue;
        if (gEquipAllClasses == 0 && record.classType != gEquipClassFilter) continue;
        // A type without a name in the names file is listed blank.
        const char* name = gGlobalText[0][i] ? gGlobalText[0][i] : "";
        plat::SendDlgItemMessage(dialog, kEquipNameCombo, plat::CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (gNumDialog < 100) {
            gDialogEquipIx[gNumDialog] = static_cast<int16_t>(i);
            ++gNumDialog;
        } else {
            plat::OutputDebugString("gNumDialog is greater than MAX EQUIP\n");
        }
    }
}

void FillRaceCombo(HWND dialog) {
    // The second limit keeps the loop inside gCountryNames if the count is ever set above 17.
    for (int i = 0; i < gCountryCount && i < 17; ++i) {
        plat::SendDlgItemMessage(dialog, kCountryCombo, plat::CB_ADDSTRING, 0,
                                 reinterpret_cast<LPARAM>(gCountryNames[i]));
    }
}

void FillClassCombo(HWND dialog) {
    for (const char* name : gClassNames) {
        plat::SendDlgItemMessage(dialog, kClassCombo, plat::CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
}

// Searches what the last FillEquipCombo recorded, so a type hidden by the current filters gives -1
// although it is in the table.
int16_t FindDialogEquipEntry(int16_t equipIx) {
    const int entries = gNumDialog < 100 ? gNumDialog : 100;
    for (int i = 0; i < entries; ++i) {
        if (gDialogEquipIx[i] == equipIx) return static_cast<int16_t>(i);
    }
    return -1;
}
