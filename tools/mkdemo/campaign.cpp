// The demo campaign: "Demo.cam" (three battles, each leading to the next
// whatever its result: the file holds one branch a block) and
// "Tutorial.cam" (one),
// compiled from their scripts by the game's own campaign compiler; the
// campaign's description, the bulletin and briefing texts of its battles;
// the briefing's map of each demo battlefield ("brfmpXX.s16", 24 frames of
// a war-table map being drawn) and the campaign screen's strategy panel
// ("campscrn.s16").
#include "foundation/paths.h"
#include "foundation/token_reader.h"
#include "screens/campaign.h"
#include "screens/campaign_script.h"
#include "tools/mkdemo/modules.h"
#include "tools/mkdemo/shape_set.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/world_data.h"
#include "world/equipment.h"
#include "world/units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace mkdemo {

namespace {

// Equipment classes the campaign's shop gains.
constexpr int kDevastator = 3;
constexpr int kWarMachine = 4;
constexpr int kArtillery = 7;
const uint16_t kGold = Rgb(226, 184, 72);
const uint16_t kBlack = Rgb(0, 0, 0);
const uint16_t kParchment = Rgb(222, 204, 158);
const uint16_t kSepia = Rgb(92, 62, 34);

void WriteText(const Output& out, const std::string& name, const std::string& text) {
    // The bytes go out exactly as the string holds them, so each text's own line ends, CR LF or
    // bare LF, reach the file unchanged.
    WriteBytes(out.folder / "scenario" / name, std::vector<uint8_t>(text.begin(), text.end()));
}

// Lines end in CR LF, as the compiler's pass over the labels expects.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    // Every entry gets its CR LF, the last one too, and an empty string becomes a blank line.
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The nth Sylhari unit type of a class, as the shop gains it.
int SylhariType(int cls, int nth) {
    // The search starts at 1, so record 0 is passed over, and it stops at whichever ends first,
    // the loaded count or the table's size.
    for (int ix = 1; ix < gNumEquipment && ix < kMaxEquipment; ++ix) {
        const EquipRecord& e = gEquipment[ix];
        // The count-down stands last in the chain, so nth drops only on a record that passed every
        // other test. With nth 0 the first match is returned; with nth 1 the first match lowers it
        // to 0 and the second is returned.
        if ((e.unitFlags & EQUIP_IN_USE) && e.race == RACE_SYLHARI && e.classType == cls && nth-- == 0) return ix;
    }
    // Fail has to end the run here, since there is no index left to return.
    Fail("the equipment file has no Sylhari unit type of class " + std::to_string(cls));
}

// Takes one script from text to a finished campaign file. The script is first saved under .mkdemo,
// as ".mkdemo/Demo.cam.txt" for "Demo.cam", because the compiler reads from a path; the compiled
// result is then checked and written to the scenario folder.
void Compile(const Output& out, const std::string& script, const std::string& campaign) {
    const std::string scriptName = ".mkdemo/" + campaign + ".txt";
    WriteBytes(out.folder / scriptName, std::vector<uint8_t>(script.begin(), script.end()));
    // The compiler's result lands in one global image that every call shares. Clearing it first
    // keeps fields of the campaign compiled before, which the next script may not set, out of the
    // next file.
    std::memset(&gCampaignImage, 0, sizeof gCampaignImage);
    // Reading comes before parsing, and the || skips the parse when the read has failed.
    if (!ReadCampaignScript(GamePath(out, scriptName).c_str()) || !ParseCampaignScript()) {
        Fail("the campaign script of " + campaign + " does not compile");
    }
    // The token file is let go once the parse is done, before another call reads the next script.
    FreeTokenFile();
    const auto* image = reinterpret_cast<const uint8_t*>(&gCampaignImage);
    // The check returns null for a good image and otherwise the reason, which becomes part of the
    // failure message. It runs before the write, so a rejected image does not reach the scenario
    // folder.
    if (const char* why = CheckCampaignImage(image, sizeof gCampaignImage)) Fail(campaign + ": " + why);
    if (!WriteCampaignImage(GamePath(out, "scenario/" + campaign).c_str())) Fail("cannot write " + campaign);
}

// The equipment table must be loaded before this runs: the unit_gained lines look up their type
// numbers in it while the script text is being put together.
void WriteCampaignFiles(const Output& out) {
    // Blocks refer to each other by the name after begin_campaign, so renaming one means changing
    // the branch lines that lead to it: pass leads to crossing and crossing to foundry, whose
    // victory ends the game instead of branching. The description and open_text names must match
    // files written by WriteCampaignTexts. Lines that join a C string with another value start
    // from a std::string, since two C strings cannot be added.
    const std::string demo = Lines({
        "start_prestige 500",
        "description democam.txt",
        "generic_win_cine winner.smk",
        "generic_loss_cine loser.smk",
        "",
        "begin_campaign pass",
        "    scenario camp1.scn",
        std::string("    open_voice ") + kDemoVoiceFiles[0],
        "    prestige_mod 100",
        "    unit_gained " + std::to_string(SylhariType(kDevastator, 0)),
        "    unit_gained " + std::to_string(SylhariType(kArtillery, 0)),
        "    strategy_na 11",
        "    victory",
        "        reward 200",
        "        branch crossing",
        "    end",
        "end_campaign",
        "",
        "begin_campaign crossing",
        "    scenario camp2.scn",
        std::string("    open_voice ") + kDemoVoiceFiles[1],
        "    open_text crossing.txt",
        "    prestige_mod 120",
        "    unit_gained " + std::to_string(SylhariType(kWarMachine, 0)),
        "    strategy_na 10",
        "    strategy_na 11",
        "    victory",
        "        reward 250",
        "        branch foundry",
        "        if foundry",
        "        else pass",
        "    end",
        "    lost",
        "        reward 250",
        "        branch foundry",
        "    end",
        "end_campaign",
        "",
        "begin_campaign foundry",
        "    scenario camp3.scn",
        std::string("    open_voice ") + kDemoVoiceFiles[2],
        "    prestige_mod 150",
        "    prestige_cap 3000",
        "    brilliant_victory",
        "        reward 400",
        "        game_over_won endwon.txt",
        "    end",
        "end_campaign",
    });
    Compile(out, demo, "Demo.cam");

    // A single block with no branch: its victory goes straight to game_over_won. It fights on the
    // same scenario as the demo's first battle, camp1.scn, so a change to that battle shows in
    // both campaigns.
    const std::string tutorial = Lines({
        "start_prestige 300",
        "description tutorial.txt",
        "begin_campaign lesson",
        "    scenario camp1.scn",
        "    victory",
        "        reward 100",
        "        game_over_won endwon.txt",
        "    end",
        "end_campaign",
    });
    // This second compile overwrites the shared image, which is fine because Demo.cam is already
    // on disk by now.
    Compile(out, tutorial, "Tutorial.cam");
}

void WriteCampaignTexts(const Output& out) {
    // The name has to stay the one in the demo script's description line; tutorial.txt below is
    // tied to its own script in the same way.
    WriteText(out, "democam.txt",
              "The Border War\r\n"
              "Three battles on the border of the glades: throw back the Imperial raiders at Orren Pass, break "
              "the Vrakkan swarm at the Crownfall Crossing and take the Imperial foundry at Ironhold.\r\n");
    WriteText(out, "tutorial.txt",
              "First Command\r\nOne battle to learn the ways of war: deploy, move, attack and hold the bridge.\r\n");

    // No script line names this file. Its name carries the scenario's instead, camp1 for
    // camp1.scn, and the other mvbrief and mvbull files follow the same pattern.
    WriteText(out, "mvbriefcamp1.txt",
              "Commander,\n\n"
              "Imperial raiders crossed the Silverbrook at first light and hold the road through Orren Pass. "
              "Their column is small, but more will follow if the bridge stays open.\n\n"
              "Deploy in the glades to the west, take the bridge and drive them back. Elder Thessaly marches "
              "with you: keep her out of the raiders' reach.\n\n"
              "Good hunting.");
    WriteText(out, "mvbullcamp1.txt",
              "BORDER BULLETIN\n\n"
              "Raiders sighted at Orren Pass.\n"
              "The ford keepers have fled east.\n"
              "Imperial scouts seen on the hills.\n"
              "Moonwell Glade is ours and must stay so.\n"
              "Artillery heard beyond the bridge.\n"
              "The Blades of the Vale stand ready.\n"
              "Supply wagons reach the glades at dusk.\n"
              "The weather holds: clear skies, dry roads.\n"
              "Every squad that fights earns glory.\n"
              "Glory buys new squads between battles.\n"
              "Devastators and artillery join the shop after this battle.\n"
              "Strategy items are forbidden in some battles.\n"
              "Read this board again from the campaign screen.\n"
              "End of the bulletin.");
    // The second battle's briefing goes by another route: the crossing block names this file in
    // its open_text line, so it does not follow the mvbrief pattern.
    WriteText(out, "crossing.txt",
              "Commander,\n\n"
              "The raiders are gone, but a worse enemy stirs. A Vrakkan brood boils out of the southern jungle "
              "toward the crown bridges.\n\n"
              "Hold the East Crown Bridge, take the Hive Mound and touch the Waystone: it answers a Sylhari "
              "hand.");
    WriteText(out, "mvbullcamp2.txt",
              "CROWNFALL BULLETIN\n\n"
              "The Gnawing Queen leads the brood.\n"
              "Spore clouds drift over the jungle.\n"
              "The East Crown Bridge still stands.\n"
              "War machines join the shop after this battle.");
    WriteText(out, "mvbriefcamp3.txt",
              "Commander,\n\n"
              "Every Imperial column that marched on the glades was armed at the foundry of Ironhold. Captain "
              "Varro holds it with his best regiment.\n\n"
              "Take the foundry and the border is safe for a generation.");
    WriteText(out, "mvbullcamp3.txt",
              "IRONHOLD BULLETIN\n\n"
              "The foundry fires burn day and night.\n"
              "A booby trap guards the eastern road.\n"
              "This is the last battle of the border war.");
}

// The colour of a terrain type on the briefing's war-table map.
uint16_t TableColour(int terrain) {
    // Terrain types fall into six colour groups; a type added to the game gets the default until
    // it is listed here.
    switch (terrain) {
        case TERRAIN_OCEAN:
        case TERRAIN_RIVER:
            return Rgb(70, 110, 160);
        case TERRAIN_FOREST:
        case TERRAIN_JUNGLE:
        case TERRAIN_SYLHARI:
            return Rgb(70, 120, 60);
        case TERRAIN_MOUNTAIN:
        case TERRAIN_VOLCANO:
            return Rgb(120, 100, 86);
        case TERRAIN_HILL:
        case TERRAIN_ROUGH:
            return Rgb(176, 150, 100);
        case TERRAIN_SWAMP:
            return Rgb(110, 120, 80);
        case TERRAIN_ROAD:
        case TERRAIN_BRIDGE:
        case TERRAIN_IMPERIAL:
            return Rgb(150, 110, 70);
        default:
            // A little darker than the parchment behind the map, so that plain hexes still stand
            // out from the background.
            return Rgb(200, 184, 130);
    }
}

// 24 frames of the battlefield's map inked onto parchment: the hexes appear
// column by column, then the compass and the border glow in.
void PaintBriefingMap(Output& out, int n) {
    const MapRecord map = DemoMapRecord(n);
    char name[16];
    // The map's picture number, not n, names the file, padded to two digits: picture 7 gives
    // "brfmp07.s16".
    std::snprintf(name, sizeof name, "brfmp%02d.s16", map.picture);
    ShapeSet set(name);
    constexpr int kW = 274;
    constexpr int kH = 188;
    const int columns = map.max.x;
    const int rows = map.max.y;
    // A hex is one cell wide, and odd rows sit half a cell to the right, so a row needs columns +
    // 0.5 cells. Rows overlap by a quarter, so the height is rows * 0.75 + 0.25 cells. The smaller
    // quotient fits both ways inside a 12 pixel margin: 20 by 20 hexes allow 12.2 across but 10.75
    // down, so the cell is 10.75.
    const float cell = std::min((kW - 24.0f) / (columns + 0.5f), (kH - 24.0f) / (rows * 0.75f + 0.25f));
    for (int frame = 0; frame < 24; ++frame) {
        Canvas cv(kW, kH, kParchment);
        // The fixed seed gives the same grain in all 24 frames, so the parchment does not flicker
        // while the map is drawn.
        Texture(cv, 0, 0, kW, kH, 8, 77);
        // The map is complete at frame 15. With 20 columns, frame 0 shows 1, frame 7 shows 10 and
        // frame 15 all 20; later frames give more than there are, which is why the loop below
        // tests against columns as well.
        const int shown = (columns * (frame + 1)) / 16;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns && column < shown; ++column) {
                const float cx = 12 + cell * (column + 0.5f + (row % 2) * 0.5f);
                const float cy = 12 + cell * (row * 0.75f + 0.5f);
                const uint16_t c = TableColour(map.cells[row][column].terrain);
                // A hex with its points at top and bottom. The straight sides run from a quarter
                // cell above the centre to a quarter below, which lets rows 0.75 cells apart
                // interlock.
                FillPolygon(cv,
                            {{cx, cy - cell / 2},
                             {cx + cell / 2, cy - cell / 4},
                             {cx + cell / 2, cy + cell / 4},
                             {cx, cy + cell / 2},
                             {cx - cell / 2, cy + cell / 4},
                             {cx - cell / 2, cy - cell / 4}},
                            c);
            }
        }
        if (frame >= 16) {
            // Runs from 0 at frame 16 to 84 at frame 23, out of Mix's 256, so the border ends
            // about a third of the way from sepia to gold.
            const int glow = (frame - 16) * 12;
            FrameRect(cv, 2, 2, kW - 4, kH - 4, Mix(kSepia, kGold, glow), 3);
            // Four points and no turn put the star's tips on the compass directions. Its lowest
            // tip reaches y 40, where the box of the N begins.
            Burst(cv, kW - 26.0f, 26.0f, 14, 4, 0, kSepia, Mix(kParchment, kGold, glow));
            Text(cv, kW - 32, 40, 12, 12, "N", 10, kSepia);
        } else {
            FrameRect(cv, 2, 2, kW - 4, kH - 4, kSepia, 2);
        }
        set.AddWhole(cv);
    }
    AddToArchive(out, set);
}

// The strategy panel: a board of six item rows with their marks, the page
// arrows, the item's description and the accept and cancel buttons.
void PaintStrategyPanel(Output& out) {
    ShapeSet set("campscrn.s16");
    Canvas cv(290, 445);
    // The panel covers the whole canvas, so no transparent pixel is left in the picture.
    Panel(cv, 0, 0, 290, 445, Rgb(88, 76, 62), 3, 31);
    Text(cv, 0, 6, 290, 20, "Strategy", 16, kGold, kBlack);
    Well(cv, 18, 52, 254, 196, Rgb(40, 34, 28));
    // Rows are 30 high and 32 apart, leaving a 2 pixel gap. The sixth starts at 218 and ends at
    // 248, exactly the lower edge of the well, so a seventh row would need a taller well.
    for (int r = 0; r < 6; ++r) FrameRect(cv, 20, 58 + 32 * r, 250, 30, Rgb(70, 60, 48), 1);
    Well(cv, 26, 296, 230, 82, Rgb(40, 34, 28));
    set.AddWhole(cv);
    AddToArchive(out, set);
}

}  // namespace

// The equipment file must already be in the output folder. It is loaded first because the scripts
// look up unit types in it; the texts, maps and panel do not depend on it.
void WriteCampaign(Output& out) {
    const std::string equipment = GamePath(out, "DemoEqp.eqp");
    if (!LoadEquipmentFile(equipment.c_str())) Fail("cannot read the equipment for the campaign");
    WriteCampaignTexts(out);
    WriteCampaignFiles(out);
    for (int n = 0; n < kDemoMapCount; ++n) PaintBriefingMap(out, n);
    PaintStrategyPanel(out);
}

}  // namespace mkdemo
