// The demo skirmish scenarios: each set up in the game's own tables (the
// scenario header and cells, the hex events, the unit table, the scenario's
// text sections and description) and written with the game's scenario and
// map writers, beside a copy of its map named after it.
#include "foundation/memory.h"
#include "foundation/scenario_text.h"
#include "editors/scenario_editor.h"
#include "foundation/text_tables.h"
#include "tools/mkdemo/output.h"
#include "tools/mkdemo/world_data.h"
#include "world/equipment.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/units.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace mkdemo {

namespace {

// Unit types valid in a scenario (the placement takes 1..70).
constexpr int kLastScenarioEquipment = 70;

// A map position, x for the column and y for the row; the cell tables are indexed the other way
// round, as cells[y][x].
struct Hex {
    int x;
    int y;
};

// Replaces one entry of the global text table, which owns its strings: the old one is freed before
// its pointer is overwritten.
void SetText(int section, int slot, const std::string& text) {
    char*& entry = gGlobalText[section][slot];
    MemFree(entry);
    // The zeroed extra byte ends the string, since the copy below moves only the characters.
    entry = static_cast<char*>(MEM_CALLOC(text.size() + 1, 1));
    if (!entry) Fail("out of memory for a scenario text");
    std::memcpy(entry, text.data(), text.size());
}

// The next free slot of a section (slot 0 is the title or the placeholder).
uint16_t AddText(int section, const std::string& text) {
    // Takes the lowest empty slot, so texts are numbered in the order they are added and a result
    // is at least 1. Equal texts are not merged; each call uses up a slot.
    for (int slot = 1; slot < kGlobalTextSlots; ++slot) {
        if (!gGlobalText[section][slot]) {
            SetText(section, slot, text);
            return static_cast<uint16_t>(slot);
        }
    }
    Fail("a scenario has more texts than its section holds");
}

// The nth unit type of a race and class.
uint16_t PickType(int race, int cls, int nth = 0) {
    // The highest index tried stays inside both the loaded table and the scenario limit: with 50
    // records it is 49, with 100 it is 70.
    const int last = std::min<int>(gNumEquipment - 1, kLastScenarioEquipment);
    for (int ix = 1; ix <= last; ++ix) {
        const EquipRecord& e = gEquipment[ix];
        // The countdown comes last in the condition, so nth drops only on a record that matches in
        // full. With nth = 1 the first match lowers it to 0 and the second is returned.
        if ((e.unitFlags & EQUIP_IN_USE) && e.race == race && e.classType == cls && nth-- == 0) {
            return static_cast<uint16_t>(ix);
        }
    }
    // Reached when the class has fewer than nth + 1 types in use: the first type of the race is
    // taken, whatever its class, so the caller gets a unit of the right race but perhaps of
    // another class.
    for (int ix = 1; ix <= last; ++ix) {
        const EquipRecord& e = gEquipment[ix];
        if ((e.unitFlags & EQUIP_IN_USE) && e.race == race) return static_cast<uint16_t>(ix);
    }
    Fail("the equipment file has no unit type of race " + std::to_string(race));
}

// Builds one scenario directly in the game's global tables, keeping aside only what those do not
// hold in handy form: the map, the races, the zone hexes and the event count. Because the tables
// are shared, only one builder may be in use at a time. Call Player before Objective and Army, and
// Zone before Army; Save comes last, as it clears the units and texts.
class ScenarioBuilder {
public:
    ScenarioBuilder(int mapIndex, const std::string& title) : map_(DemoMapRecord(mapIndex)) {
        NewScenarioHeader();
        ClearHexEvents();
        std::memset(gUnits, 0, sizeof gUnits);
        // The texts of an earlier scenario go before the title is set; freeing them afterwards
        // would lose it.
        FreeScenarioText();
        InitScenarioUnitText();
        SetText(kScenarioTextSection, 0, title);
        gScenario.descriptionIx = 0;
    }

    // Fills the header's entry for player p. The narrowing casts do not check their values, so
    // race, side and stance must fit a byte and the budget 16 bits.
    void Player(int p, int race, int side, int stance, int prestige, int budget) {
        ScenarioPlayer& s = gScenario.sides[p];
        s.race = static_cast<uint8_t>(race);
        s.side = static_cast<uint8_t>(side);
        s.aiStance = static_cast<uint8_t>(stance);
        s.startPrestige = prestige;
        s.gloryBudget = static_cast<int16_t>(budget);
        // Kept for Objective, which needs the holder's race for the flag, and for Army, which
        // picks unit types by it.
        race_[p] = race;
    }

    bool Passable(int x, int y) const {
        // Leaves out the outermost ring of hexes and keeps the lookup below inside the map: on a
        // map 20 wide, x may run from 1 to 18.
        if (x < 1 || y < 1 || x >= map_.max.x - 1 || y >= map_.max.y - 1) return false;
        const int t = map_.cells[y][x].terrain;
        return t != TERRAIN_OCEAN && t != TERRAIN_RIVER && t != TERRAIN_MOUNTAIN && t != TERRAIN_VOLCANO && t >= 0;
    }

    // The passable hexes of a rectangle become player p's deployment zone.
    void Zone(int p, int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (!Passable(x, y)) continue;
                // Stored as player number plus one, so player 0 is written as 1 and can be told
                // from a cell left at 0.
                Cell(x, y).setDeployZone(static_cast<uint8_t>(p + 1));
                // Hexes are listed row by row from the top left, and Army places its units in this
                // order. Further calls for the same player add to the list.
                zone_[p].push_back({x, y});
            }
        }
    }

    // The cell holds only the slot number of its text, so a second label on a hex replaces the
    // first one's number.
    void Label(int x, int y, const std::string& name) { Cell(x, y).labelIx = AddText(kScenarioTextSection, name); }

    // An objective hex held by `holder` (a player, or -1 for nobody).
    void Objective(int x, int y, int holder, const std::string& name) {
        Cell(x, y).setObjective(/*on=*/true);
        // Shifted by one like the deployment zone: nobody (-1) becomes 0 and player 1 becomes 2.
        Cell(x, y).setOwner(static_cast<uint8_t>(holder + 1));
        // The test also keeps -1 from being used as an index into race_.
        if (holder >= 0) Cell(x, y).setFlagRace(static_cast<uint8_t>(race_[holder]));
        Label(x, y, name);
    }

    void BoobyTrap(int x, int y) { Cell(x, y).setBoobyTrap(/*on=*/true); }

    // Claims the next event record, ties it to its hex and returns it for the caller to fill in
    // the effect. The reference points into the global table, so it stays usable while further
    // events are added, but changes must be made before Save writes the table.
    HexEventRecord& Event(int x, int y, const std::string& message) {
        if (events_ >= kMaxHexEvents) Fail("too many hex events");
        HexEventRecord& e = gHexEvents[events_];
        e.x = static_cast<int16_t>(x);
        e.y = static_cast<int16_t>(y);
        // Stands unless the caller names a player, as the relief column of Silverbrook Pass does.
        e.unitOwner = 255;
        // An empty message takes no text slot and leaves messageIx as it was.
        if (!message.empty()) e.messageIx = AddText(kScenarioTextSection, message);
        // The cell refers to the event by its index in the table, counted from 0; a second event
        // on the same hex would take over the reference.
        Cell(x, y).setEvent(static_cast<uint8_t>(events_));
        ++events_;
        return e;
    }

    // Player p's army: one unit of each class given, spread over its zone
    // (every other zone hex), facing the enemy.
    void Army(int p, const std::vector<int>& classes, int keyIndex, const std::vector<std::string>& names, int facing) {
        // Unit i stands on zone hex 2 * i, so six units ask for twelve hexes and use numbers 0, 2,
        // 4 and so on up to 10.
        if (zone_[p].size() < classes.size() * 2) Fail("a deployment zone is too small for its army");
        // Counts the units placed so far of each class; the class numbers 1 to 8 index it directly
        // and element 0 stays unused.
        int perClass[9] = {};
        for (size_t i = 0; i < classes.size(); ++i) {
            UnitRecord& u = gUnits[p][i];
            const Hex hex = zone_[p][i * 2];
            // Units of one class alternate between its first two types: for three of a class, nth
            // is 0, 1 and 0 again.
            u.equipIx = PickType(race_[p], classes[i], perClass[classes[i]]++ % 2);
            u.race = gEquipment[u.equipIx].race;
            u.x = static_cast<int16_t>(hex.x);
            u.y = static_cast<int16_t>(hex.y);
            u.unitIx = static_cast<int16_t>(i);
            u.player = static_cast<uint8_t>(p);
            u.objectIx = -1;
            u.rot = static_cast<int16_t>(facing);
            u.status = UNIT_ON_MAP;
            u.flags = UF_AUXILIARY;
            // Without a name of its own a unit goes by its type's index. A given name below sets
            // the flag and puts a text slot in the same field, so the two must change together.
            u.nameIx = u.equipIx;
            // A keyIndex of -1 matches no unit, which leaves the army without a key unit.
            if (static_cast<int>(i) == keyIndex) u.flags |= UF_KEY_UNIT;
            // The names run parallel to the classes and may be fewer; an empty string skips a
            // unit, so {"", "Warden Ilyr"} names only the second.
            if (i < names.size() && !names[i].empty()) {
                u.flags |= UF_SCENARIO_UNIT_NAME;
                u.nameIx = AddText(kScenarioUnitSection, names[i]);
            }
        }
    }

    // Completes the header, writes the .scn and .map files under the same base name, then empties
    // the shared tables. A failure ends the program through Fail, so callers have no result to
    // check.
    void Save(const std::string& folder, const std::string& name, int turns, const std::string& description) {
        gScenario.totalTurns = static_cast<uint8_t>(turns);
        // The scenario's map is found by the scenario's own name, which must fit the name fields.
        if (name.size() + 6 >= sizeof gScenario.mapName) Fail("the scenario name " + name + " is too long");
        // The test above counts the six characters of "_d.txt", the longer suffix, and keeps a
        // byte for the terminator: a 20-byte field would take names of up to 13 characters.
        std::snprintf(gScenario.descriptionName, sizeof gScenario.descriptionName, "%s_d.txt", name.c_str());
        std::snprintf(gScenario.mapName, sizeof gScenario.mapName, "%s.map", name.c_str());
        // Side 0's location is set to the middle of the map, halves rounded down.
        gScenario.sides[0].locationX = static_cast<int16_t>(map_.max.x / 2);
        gScenario.sides[0].locationY = static_cast<int16_t>(map_.max.y / 2);
        // A side's army size limit is the size of its deployment zone.
        for (int p = 0; p < kMaxPlayers; ++p) {
            // The count is stored in one byte, so it is capped at 255 rather than wrapping round;
            // a player without a zone gets 0.
            gScenario.deployHexCount[p] = static_cast<uint8_t>(std::min<size_t>(zone_[p].size(), 255));
        }
        if (description.size() >= sizeof gScenarioDescription) Fail("a scenario description is too long");
        // Clears the whole buffer first, so that nothing of a longer, earlier description remains
        // behind the new one.
        std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
        std::snprintf(gScenarioDescription, sizeof gScenarioDescription, "%s", description.c_str());

        const std::string base = GameFolderPath(folder) + "scenario\\" + name;
        if (!SaveScenarioFile((base + ".scn").c_str(), 0)) Fail("cannot write the scenario " + name);
        // SaveMapFile is given only a path and the picture, so the builder's map has to be put in
        // the global map before the call.
        std::memcpy(&gGameMap, &map_, sizeof gGameMap);
        if (!SaveMapFile((base + ".map").c_str(), map_.picture)) Fail("cannot write the map of " + name);
        std::memset(gUnits, 0, sizeof gUnits);
        FreeScenarioText();
    }

private:
    // Every cell the builder changes is reached through here, so a mistyped coordinate stops the
    // program instead of writing outside the map.
    ScenarioCell& Cell(int x, int y) {
        if (x < 0 || y < 0 || x >= map_.max.x || y >= map_.max.y) Fail("a scenario hex lies off its map");
        return gScenario.cells[y][x];
    }

    // The builder's own copy, used for terrain and bounds while building and moved to the global
    // map only in Save.
    MapRecord map_;
    int race_[kMaxPlayers] = {};
    // Passable zone hexes of each player in the order Zone found them; both unit placement and the
    // army size limit come from these lists.
    std::vector<Hex> zone_[kMaxPlayers];
    // The number of events made so far, which is also the index of the next free record.
    int events_ = 0;
};

// Unit class numbers as compared with classType in PickType. They start at 1 and end at 8, which
// the nine counters in Army rely on.
enum { AER = 1, ASL, DEV, WMC, TAC, SCT, ART, THM };

// Two players on the small map: the Sylhari glades against an Imperial town
// across the Silverbrook.
void SilverbrookPass(const std::string& folder) {
    ScenarioBuilder b(0, "Silverbrook Pass");
    b.Player(0, RACE_SYLHARI, 0, 0, 400, 1500);
    b.Player(1, RACE_IMPERIAL, 1, 1, 450, 1500);
    b.Zone(0, 1, 5, 5, 10);
    b.Zone(1, 13, 6, 16, 11);
    b.Objective(10, 7, -1, "Silverbrook Bridge");
    b.Objective(15, 8, 1, "Ironhold");
    b.Objective(5, 3, 0, "Moonwell Glade");
    b.BoobyTrap(12, 7);
    b.Label(10, 11, "Miller's Ford");
    HexEventRecord& toll = b.Event(10, 11, "The ford keepers pay your captains in Imperial silver.");
    toll.glory = 100;
    HexEventRecord& shrine = b.Event(8, 2, "The old shrine wakes. Its light falls on the Sylhari banners.");
    // Bit p of the mask stands for player p, so 0x1 sets this goal for player 0, the Sylhari.
    shrine.objectiveMask = 0x1;
    shrine.experience = 150;
    b.Label(8, 2, "Shrine of Ymre");
    HexEventRecord& relief = b.Event(13, 9, "A relief column marches in from the east road.");
    // With nth left at 0 this is the first Imperial type of the class, the same one that leads the
    // Imperial army below.
    relief.equipIx = PickType(RACE_IMPERIAL, TAC);
    relief.unitOwner = 1;
    HexEventRecord& snare = b.Event(4, 12, "Thorn snares tear at the squad.");
    snare.damage = 6;
    HexEventRecord& relic = b.Event(2, 9, "A relic of the old wars lies in the moss.");
    // The relic is borrowed from a unit type: the first special of the first Sylhari SCT type in
    // the equipment file.
    relic.special = gEquipment[PickType(RACE_SYLHARI, SCT)].specials[0];
    // Key index 0 makes the first unit, Elder Thessaly, the one whose fall the description says
    // loses the battle.
    b.Army(0, {THM, TAC, ASL, DEV, SCT, AER}, 0, {"Elder Thessaly", "", "Blades of the Vale"}, 2);
    b.Army(1, {TAC, TAC, DEV, WMC, ART, SCT}, -1, {"Captain Varro"}, 6);
    b.Save(folder, "silverbrook", 12,
           "The Silverbrook marks the border between the glades and the Empire's new colony.\n"
           "Imperial engineers have bridged it, and Elder Thessaly means to throw them back.\n\n"
           "Hold the bridge and Ironhold, keep the Moonwell Glade, and let the Elder reach the "
           "old shrine of Ymre. If the Elder falls, the battle is lost.");
}

// Two players on the large map: a Vrakkan swarm from the southern jungle
// against a Sylhari host holding the northern crossings.
void CrownfallFord(const std::string& folder) {
    ScenarioBuilder b(1, "Crownfall Ford");
    b.Player(0, RACE_VRAKKAN, 0, 2, 500, 1800);
    b.Player(1, RACE_SYLHARI, 1, 0, 500, 1800);
    b.Zone(0, 2, 13, 7, 19);
    b.Zone(1, 19, 1, 24, 8);
    b.Objective(6, 11, -1, "West Crown Bridge");
    b.Objective(18, 11, 1, "East Crown Bridge");
    b.Objective(12, 8, 0, "Hive Mound");
    b.BoobyTrap(18, 12);
    HexEventRecord& waystone = b.Event(12, 4, "The waystone answers a Sylhari hand.");
    // Bit 1, that is player 1: here the Sylhari are the second player.
    waystone.objectiveMask = 0x2;
    waystone.glory = 75;
    b.Label(12, 4, "Waystone");
    HexEventRecord& spores = b.Event(14, 15, "Spore clouds drift out of the wood.");
    spores.damage = 8;
    HexEventRecord& brood = b.Event(9, 13, "The marsh stirs: a brood answers the call.");
    brood.equipIx = PickType(RACE_VRAKKAN, TAC);
    b.Army(0, {ASL, TAC, TAC, DEV, THM, AER, SCT}, -1, {"The Gnawing Queen"}, 1);
    // The empty first name leaves the THM unit with its type's name, so that Warden Ilyr falls on
    // unit 1, the key unit.
    b.Army(1, {THM, ASL, DEV, TAC, SCT}, 1, {"", "Warden Ilyr"}, 5);
    b.Save(folder, "crownfall", 15,
           "The river crowns fell in the last age, and their bridges are all that remain.\n"
           "A Vrakkan swarm boils up from the southern jungle. The Sylhari must hold the crossings "
           "and carry word to the Waystone before the swarm overruns the north.\n\n"
           "Warden Ilyr must survive.");
}

// Four players on the large map, two against two: the glades and the hive
// against two Imperial regiments.
void FourCrowns(const std::string& folder) {
    ScenarioBuilder b(1, "War of Four Crowns");
    b.Player(0, RACE_SYLHARI, 0, 1, 400, 1400);
    b.Player(1, RACE_IMPERIAL, 1, 2, 400, 1400);
    b.Player(2, RACE_VRAKKAN, 0, 0, 400, 1400);
    b.Player(3, RACE_IMPERIAL, 1, 1, 400, 1400);
    b.Zone(0, 1, 1, 5, 6);
    b.Zone(1, 20, 1, 24, 6);
    b.Zone(2, 2, 13, 6, 19);
    b.Zone(3, 19, 13, 22, 18);
    b.Objective(3, 2, 0, "Glade Crown");
    b.Objective(22, 2, 1, "Iron Crown");
    b.Objective(3, 19, 2, "Hive Crown");
    b.Objective(20, 19, 3, "Ash Crown");
    b.Objective(6, 11, -1, "West Bridge");
    b.Objective(18, 11, -1, "East Bridge");
    b.BoobyTrap(12, 17);
    HexEventRecord& heart = b.Event(12, 8, "The heart of the four realms: whoever holds it speaks for all.");
    // Bits 0 and 2 together, 0x5, name players 0 and 2, the allied glades and hive, both of whom
    // must come here.
    heart.objectiveMask = 0x1 | 0x4;
    heart.glory = 120;
    b.Label(12, 8, "Crownheart");
    HexEventRecord& depot = b.Event(12, 4, "An abandoned depot: fresh troops join the finder.");
    depot.equipIx = PickType(RACE_IMPERIAL, SCT);
    // Has no message, so the hex gives its experience without using up a text slot.
    HexEventRecord& cache = b.Event(15, 15, "");
    cache.experience = 120;
    b.Army(0, {TAC, ASL, DEV, THM, SCT}, -1, {}, 3);
    b.Army(1, {TAC, DEV, WMC, ART, SCT}, 0, {"Marshal Coren"}, 5);
    // Player 1's key unit is its first, Marshal Coren; for player 2 below it is number 3, reached
    // by three empty names.
    b.Army(2, {TAC, ASL, DEV, THM, AER}, 3, {"", "", "", "Mind of the Hive"}, 1);
    b.Army(3, {TAC, ASL, DEV, WMC, SCT}, -1, {}, 7);
    b.Save(folder, "fourcrowns", 20,
           "Four realms meet where the river bends, each with its crown hex.\n"
           "The glades and the hive have made a hateful pact against the two Imperial regiments.\n\n"
           "Take the other side's crowns and the bridges. The glades and the hive must both reach the Crownheart.");
}

// The campaign's battles: the Sylhari player's army waits to be deployed
// (its units are in the army, not on the map) in the first one and is
// carried from battle to battle; the later ones hold only the enemy. They
// are kept out of the skirmish lists.
void Reserve(int p) {
    // Runs after Army has placed the units and before the save. Only the status changes; the units
    // keep their hexes, names and flags.
    for (UnitRecord& u : gUnits[p]) {
        if (u.status == UNIT_ON_MAP) u.status = UNIT_ARMY;
    }
}

// Saved as the scenario editor saves (its two sides only), so that the
// army's units keep their status rather than going to the reserve.
void SaveAsEdited(ScenarioBuilder& b, const std::string& folder, const std::string& name, int turns,
                  const std::string& description) {
    // Belongs to the header, so it must be set after the builder has made a new one and before
    // Save writes it.
    gScenario.hiddenFromLists = 1;
    gScenarioEditing = 1;
    gMaxPlayers = 2;
    b.Save(folder, name, turns, description);
    // Both globals go back to fixed values, four players and no editing, not to what they held
    // before the call.
    gScenarioEditing = 0;
    gMaxPlayers = 4;
}

// The only campaign battle that stores units for player 0; Reserve must follow that player's Army
// call, since before it there would be nothing to change.
void CampaignPass(const std::string& folder) {
    ScenarioBuilder b(0, "Ambush at Orren Pass");
    b.Player(0, RACE_SYLHARI, 0, 0, 400, 1500);
    b.Player(1, RACE_IMPERIAL, 1, 1, 250, 900);
    b.Zone(0, 1, 5, 5, 10);
    b.Zone(1, 13, 6, 16, 11);
    b.Objective(10, 7, -1, "Orren Bridge");
    b.Objective(5, 3, 0, "Moonwell Glade");
    b.Army(0, {THM, TAC, ASL, SCT, AER}, -1, {"Elder Thessaly", "Blades of the Vale"}, 2);
    Reserve(0);
    b.Army(1, {TAC, SCT, ART}, -1, {"Raiders of Varro"}, 6);
    SaveAsEdited(b, folder, "camp1", 10,
                 "Imperial raiders have crossed the Silverbrook at Orren Pass.\n"
                 "Drive them back over the bridge before their column arrives.");
}

// Uses the same map and zones as Crownfall Ford with the players exchanged: the Sylhari are now
// player 0 and take the north-eastern zone.
void CampaignCrossing(const std::string& folder) {
    ScenarioBuilder b(1, "The Crownfall Crossing");
    b.Player(0, RACE_SYLHARI, 0, 0, 400, 1500);
    b.Player(1, RACE_VRAKKAN, 1, 2, 400, 1200);
    b.Zone(0, 19, 1, 24, 8);
    // Player 0's zone above is needed although no army is placed in it, as the army size limit in
    // Save is counted from it.
    b.Zone(1, 2, 13, 7, 19);
    b.Objective(6, 11, -1, "West Crown Bridge");
    b.Objective(18, 11, 0, "East Crown Bridge");
    b.Objective(12, 8, 1, "Hive Mound");
    HexEventRecord& waystone = b.Event(12, 4, "The waystone answers a Sylhari hand.");
    waystone.glory = 75;
    b.Label(12, 4, "Waystone");
    b.Army(1, {ASL, TAC, DEV, AER}, -1, {"The Gnawing Queen"}, 1);
    SaveAsEdited(b, folder, "camp2", 12,
                 "A Vrakkan swarm boils up from the southern jungle toward the crown bridges.\n"
                 "Hold the crossings and break the brood before it reaches the glades.");
}

// Shares its map and both zones with Silverbrook Pass; player 0 again gets a zone but no units.
void CampaignFoundry(const std::string& folder) {
    ScenarioBuilder b(0, "The Iron Foundry");
    b.Player(0, RACE_SYLHARI, 0, 0, 400, 1500);
    b.Player(1, RACE_IMPERIAL, 1, 0, 500, 1500);
    b.Zone(0, 1, 5, 5, 10);
    b.Zone(1, 13, 6, 16, 11);
    b.Objective(15, 8, 1, "Ironhold Foundry");
    b.Objective(10, 7, -1, "Silverbrook Bridge");
    b.BoobyTrap(12, 7);
    b.Army(1, {TAC, TAC, DEV, WMC, ART}, -1, {"Captain Varro"}, 6);
    SaveAsEdited(b, folder, "camp3", 14,
                 "The foundry at Ironhold arms every Imperial column that marches on the glades.\n"
                 "Take it, and the border is safe for a generation.");
}

}  // namespace

// Returns false only when the equipment file cannot be loaded; later failures end the program
// through Fail. The scenarios are built one after another because they share the global tables.
bool WriteDemoScenarios(const std::string& folder) {
    const std::string equipment = GameFolderPath(folder) + "DemoEqp.eqp";
    // Must come first: PickType searches the loaded equipment table for every unit and for the
    // events that bring troops.
    if (!LoadEquipmentFile(equipment.c_str())) return false;
    std::error_code ec;
    // Makes the folder that Save writes into; one that exists already is left as it is. The error
    // code form does not throw, and ec is not examined here, so trouble shows when Save cannot
    // write its file.
    std::filesystem::create_directories(std::filesystem::path(folder) / "scenario", ec);
    SilverbrookPass(folder);
    CrownfallFord(folder);
    FourCrowns(folder);
    CampaignPass(folder);
    CampaignCrossing(folder);
    CampaignFoundry(folder);
    return true;
}

}  // namespace mkdemo
