// Every text table of the program folder but the equipment names, which the
// equipment file's writer produces: the interface texts, the miscellaneous
// and name lists, tips, the thaumer power texts, the wording of the file
// dialogs, the victory text, the specials, the maneuvers and the
// encyclopedia, one article per unit type.
#include "tools/mkdemo/modules.h"
#include "tools/mkdemo/texts.h"
#include "tools/mkdemo/unit_types.h"

namespace mkdemo {

namespace {

// Builds a list of 40 slots in three stages: the 14 terrain names take slots 0 to 13, a filler
// word brings the list up to 40, and then the slots with a fixed meaning are overwritten by
// number. Slots 15 to 19 and 24 to 34 keep the filler.
std::vector<std::string> MiscTexts() {
    std::vector<std::string> v = {
        // Terrain names by terrain number (TerrainType): the hover's status
        // line names the hex under the pointer with them.
        "Sylhari glade", "Imperial town", "Road",   "Plains", "Rough ground", "Hills", "Mountains",
        "Volcano",       "Woods",         "Jungle", "Marsh",  "Bridge",       "River", "Ocean",
    };
    while (v.size() < 40) v.push_back("Velmar");
    // The indexed assignments depend on the fill loop above, because operator[] does not grow a
    // vector: without the loop only slots 0 to 13 would exist. This slot follows directly after
    // the last terrain name.
    v[14] = "Unknown terrain";
    v[20] = "Your losses: ";
    // The spaces at the ends of this label and the one before it are part of the stored text.
    v[21] = "  Enemy losses: ";
    v[22] = "Spotted";
    v[23] = "Hidden";
    v[35] = "Men";
    v[36] = "Glory";
    v[37] = "Army value:";
    v[38] = "The enemy is planning its moves...";
    // Slot 39 is the last one the fill loop creates. A further text needs a higher bound in that
    // loop first.
    v[39] = "The campaign cannot begin: its campaign file or its first battle is missing or damaged.";
    return v;
}

// A plain list of 24 place names. WriteTextTables does not check its length, nor that of the tips.
std::vector<std::string> NameTexts() {
    return {
        "Glades of Ymre", "Orren Pass",    "Vorhal Marches",   "The Silver Ford", "Thornwood",      "Daggoth Ridge",
        "Colwen's Rest",  "Ashen Fields",  "The Broken Crown", "Hive Scar",       "Tessilor Lake",  "Stormcross Hills",
        "Belun Gate",     "Ostr Crossing", "Sevra's Watch",    "The Red Mire",    "Kethra Plateau", "Iron Bridge",
        "Sunken Abbey",   "Bastion Nine",  "Velmar Downs",     "The Long Road",   "Spore Valley",   "Last Light",
    };
}

std::vector<std::string> TipTexts() {
    return {
        "Attack from several sides: every attack on a unit this turn makes the next one easier for swarming units.",
        "A unit that rests heals its wounded and may rally when it is broken.",
        "Devastators beside a defender fire at anyone who attacks it.",
        "Scouts see farther than other units: send them ahead to lift the fog of war.",
        "Hidden units ambush those who walk into them.",
        "Capture victory hexes early: they decide the battle when the turns run out.",
        "Artillery cannot defend itself in melee. Keep it behind your lines.",
        "Thaumers cast one power a turn; a unit that rested or attacked cannot cast.",
        "A squad maneuver is bought on the campaign screen and played once in battle.",
        "Veteran squads may take a path of enlightenment and become stronger types.",
        "Losing a key unit loses the battle at once.",
        "Vehicles shrug off lethal weapons but fear armour piercing ones.",
        "Flyers cross any terrain, but pay for every hex alike.",
        "Units in woods and ruins are hard to hit from afar.",
        "Right click a unit to see its full record.",
    };
}

// The first 12 entries, 0 to 11, belong to the thaumer powers, as many as there are power sounds
// 4001 to 4012. Entries 12 and 13 are the lines for a unit without powers and for one without
// abilities, so a new power cannot simply be added at the end.
std::vector<std::string> ThaumerTexts() {
    std::vector<std::string> v = {
        "Fortune: the thaumer and the squads beside it gain +2 defence until your next turn.",
        "Executioner: a bolt of judgement strikes one enemy unit in sight.",
        "Doom: an enemy squad is doomed; every man hit in its next fight dies twice over.",
        "Eldritch Storm: a storm of warp lightning robs an enemy unit of its attack.",
        "Aura of Fire: flames wreathe the thaumer: +3 melee and defence, and it may still attack.",
        "Wind Storm: a howling gale pins an enemy unit in place and spoils its aim.",
        "Lightning Arc: lightning leaps from the sky onto an enemy unit.",
        "Holocaust: fire falls on a hex and everything around it.",
        "Hypnotic Gaze: a marked friendly creature stares down its foes, halving their shots.",
        "The Horror: a marked enemy faces the hive mind and may break.",
        "Psychic Scream: a scream tears at the minds of all enemies around a hex.",
        "Catalyst: the hive speeds the bodies of its broods around a hex: +3 to their fighting values.",
        "This unit commands no thaumer powers.",
        "This unit carries no abilities or wargear.",
    };
    return v;
}

// Two runs share this list. Entries 0 to 10 are file type names, and from 11 on come dialog titles
// in pairs, the loading title first: Load Game is 11 and Save Game 12, up to Load Army 29 and Save
// Army 30. The runs do not follow the same order, so a title's position cannot be worked out from
// its file type.
std::vector<std::string> LoadSaveTexts() {
    return {
        "Saved games (*.sav)",
        "Campaign games (*.csv)",
        "Scenarios (*.scn)",
        "Campaigns (*.cam)",
        "Maps (*.map)",
        "Terrain pictures (*.pcx)",
        "Equipment files (*.eqp)",
        "Text files (*.txt)",
        "Campaign texts (*.txt)",
        "Scenario texts (*.txt)",
        "All files",
        "Load Game",
        "Save Game",
        "Load Scenario",
        "Save Scenario",
        "Open Campaign",
        "Save Campaign",
        "Open Map",
        "Save Map",
        "Open Terrain Picture",
        "Save Terrain Picture",
        "Open Equipment File",
        "Save Equipment File",
        "Open Text File",
        "Save Text File",
        "Open Campaign Text",
        "Save Campaign Text",
        "Open Scenario Text",
        "Save Scenario Text",
        "Load Army",
        "Save Army",
    };
}

// The line ends are spelled out as carriage return and line feed because this text is written byte
// for byte through WriteBytes and not as a text table.
const char* kVictoryText =
    "Victory conditions\r\n\r\n"
    "A battle ends when one side has no units left on the map, when a side loses a key unit, or when the "
    "turn limit is reached.\r\n\r\n"
    "When the turns run out, the side that holds the most victory hexes wins. A victory hex belongs to the "
    "last side that stood on it. Hex events may grant glory, units or abilities to the first unit that "
    "enters the hex, and a booby-trapped hex strikes whoever walks into it.\r\n\r\n"
    "Mark the victory hexes, their owners and the deployment zones with the buttons of the hex editor, and "
    "name the hexes that matter so the players know what they fight for.\r\n";

// Composes one encyclopedia entry from the unit type's own fields. The ability and thaumer
// sentences are left out when there is nothing to tell. Each ability number has to be below the
// size of the names list, since the lookup does not check it.
std::string Article(const UnitType& t, const std::vector<std::string>& specials) {
    // Converting the name to std::string first makes the whole chain of additions string
    // concatenation.
    std::string a = std::string(t.name) + ". " + RaceName(t.race) + " " + ClassName(t.cls) + ", fighting " +
                    MoveModeName(t.moveMode) + ". " + t.lore + " A squad of " + std::to_string(t.life) + " costs " +
                    std::to_string(t.cost) + " glory.";
    std::string list;
    // Slots holding 0 are passed over, and a comma goes in only when the list already has an
    // entry: slots 3, 0 and 9 give "Lethal, Nimble".
    for (int s : t.specials)
        if (s > 0) list += (list.empty() ? "" : ", ") + specials[static_cast<size_t>(s)];
    if (!list.empty()) a += " Abilities: " + list + ".";
    // The plural follows the count: 1 ends in "thaumer power." and 2 in "thaumer powers."
    if (t.thaumer > 0) a += " Commands " + std::to_string(t.thaumer) + " thaumer power" + (t.thaumer > 1 ? "s." : ".");
    return a;
}

}  // namespace

void WriteTextTables(Output& out) {
    std::vector<std::string> gui = GuiTexts();
    // The count is checked before the table is written, because a text is known only by its
    // position and one dropped entry would shift all that follow it.
    if (gui.size() != 408) Fail("the interface texts must be 408");
    WriteTextTable(out, "DemoGui.txt", gui);
    WriteTextTable(out, "misc.txt", MiscTexts());
    WriteTextTable(out, "names.txt", NameTexts());
    WriteTextTable(out, "tips97.txt", TipTexts());
    WriteTextTable(out, "thaumer.txt", ThaumerTexts());
    WriteTextTable(out, "loadsave.txt", LoadSaveTexts());

    std::string victory = kVictoryText;
    // The limit counts bytes as stored, so each line end takes two of them. Exactly 2,000 still
    // passes.
    if (victory.size() > 2000) Fail("the victory text is longer than 2,000 bytes");
    WriteBytes(out.folder / "victory.txt", std::vector<uint8_t>(victory.begin(), victory.end()));

    std::vector<std::string> specials = SpecialNames();
    std::vector<std::string> descriptions = SpecialDescriptions();
    if (specials.size() != 79 || descriptions.size() != 79) Fail("the specials must be 79");
    // Works on a copy, so that specials remains the bare list of names for the Article calls
    // further down.
    std::vector<std::string> spec = specials;
    spec.insert(spec.end(), descriptions.begin(), descriptions.end());
    WriteTextTable(out, "KstSpec.txt", spec, 510);

    std::vector<std::string> strat = ManeuverNames();
    std::vector<std::string> stratDesc = ManeuverDescriptions();
    if (strat.size() != 12 || stratDesc.size() != 12) Fail("the maneuvers must be 12");
    // Extends the names in place, since nothing below needs them alone.
    strat.insert(strat.end(), stratDesc.begin(), stratDesc.end());
    WriteTextTable(out, "KstStrat.txt", strat, 510);

    // The encyclopedia fills its slots from 1: the first article is type 1's.
    std::vector<std::string> pedia;
    for (const UnitType& t : UnitTypes()) pedia.push_back(Article(t, specials));
    // 99 articles pass and 100 do not. The order of UnitTypes() decides which article belongs to
    // which type.
    if (pedia.size() > 99) Fail("more articles than the encyclopedia holds");
    WriteTextTable(out, "demopedia.txt", pedia, 100000, /*unlimited=*/true);
}

}  // namespace mkdemo
