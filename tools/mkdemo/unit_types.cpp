/*
 * Holds a constant table of unit types for three races and turns the small numbers stored in its
 * rows into readable text. Rows are positional, so two neighbouring numbers swapped by mistake
 * still compile and only change a unit's stats. The first value of each row runs from 1 to 69
 * without gaps, and upgrade options refer to other rows by that value. Callers take the whole
 * table by reference, then pass a row's race, class or move number to the matching name function.
 * The anonymous enums and the name arrays must therefore keep the same order.
 */
#include "tools/mkdemo/unit_types.h"

namespace mkdemo {

namespace {

// The four flags are separate bits, so a row combines them with a bitwise or: V | R gives 0x5000
// for the Bastion Tank. V is set by hand in each row and does not follow from class or move mode.
// The Vanguard Gyrocopter flies with V while the Skyblade Rider flies without it, and the Carnifex
// Behemoth is a WMC row with only R. Test the bit itself rather than inferring it from another
// column.
constexpr uint32_t V = 0x1000;  // vehicle
// This bit is independent of the thaumer column: the Astropath has M with a thaumer value of 2,
// while the Skyblade Rider has M with 0. It can also join another flag, as in R | M, 0x6000, on
// the Bile Drake.
constexpr uint32_t M = 0x2000;  // marked as a target of the restricted powers
// Not limited to vehicles: the Hive Tyrant carries R alone, while the Eldertree Colossus carries
// it together with V.
constexpr uint32_t R = 0x4000;  // resistant
// Set on one row per race, the Colonial Militia, Sylhari Levy and Thrall Swarm, which are also the
// three cheapest rows at 50, 60 and 55. Its value lies well below the other three bits, so it
// overlaps none of them.
constexpr uint32_t F = 0x80;    // free of glory

// Numbering starts at 1 so that 0 stays free for "None" in ClassName, which makes THM 8. Insert a
// new class at the end, because one placed in the middle would renumber the later ones and shift
// their names. Class is not fixed along an upgrade path: the Sylhari Initiate is TAC, yet its
// options lead to ASL, SCT, DEV, THM and AER rows.
enum { AER = 1, ASL, DEV, WMC, TAC, SCT, ART, THM };
// Here 0 is a real mode, used by most rows, so an OPEN row cannot be told apart from one whose
// mode was left at zero. The values index the array in MoveModeName directly, from OPEN at 0 to
// WALK at 5. Class does not settle the mode: among WMC rows the Bastion Tank uses MOTOR, the Thorn
// Seed Construct HOVER and the Paladin Walker WALK.
enum { OPEN = 0, FORMATION, HOVER, MOTOR, FLY, WALK };

// ix race class name move | maxMove init attacks melee long def life spot lead thaumer | flags | specials | cost icon hit | upgrade level, options | lore
const std::vector<UnitType> kTypes = {
    {1, 2, TAC, "Imperial Trooper", OPEN, 9, 5, 10, 3, 5, 4, 10, 3, 6, 0, 0, {50}, 80, "itac", 0, 0, {}, "The backbone of every Imperial regiment: ten rifles, a field medic and an oath to the Throne."},
    {2, 1, AER, "Skyblade Rider", FLY, 18, 7, 10, 5, 4, 4, 10, 4, 7, 0, M, {9, 55}, 160, "saer", 4, 3, {3}, "Riders of the great silver-winged hawks of the high glades, striking where the enemy line is thinnest."},
    {3, 1, AER, "Stormwing Lancer", FLY, 21, 8, 10, 7, 5, 5, 10, 5, 8, 0, 0, {24, 68, 2}, 260, "saer", 5, 0, {}, "Veteran sky riders whose lances crackle with the storms they fly through."},
    {4, 2, TAC, "Imperial Guardsman", OPEN, 9, 5, 10, 4, 6, 5, 10, 3, 7, 0, 0, {46, 49}, 130, "itac", 0, 0, {}, "Hardened line infantry in sealed aegis plate, carrying fennic grenades for close work."},
    {5, 2, TAC, "Storm Marshal", OPEN, 9, 6, 10, 5, 6, 6, 10, 4, 9, 0, 0, {12, 8, 51}, 220, "itac", 0, 0, {}, "A command squad whose banner and power field steady every soldier within sight."},
    {6, 2, AER, "Vanguard Gyrocopter", FLY, 18, 7, 8, 2, 6, 4, 6, 5, 6, 0, V, {18, 15}, 200, "iaer", 0, 0, {}, "A light rotorcraft with twin repeaters, first over the ridge and first to report."},
    {7, 2, AER, "Thunderhawk Gunship", FLY, 21, 6, 8, 2, 8, 5, 8, 5, 7, 0, V, {18, 5, 52}, 320, "iaer", 1, 0, {}, "A heavy gunship whose rocket pods and scanners turn a hidden enemy into a burning one."},
    {8, 1, DEV, "Thornbow Warden", OPEN, 9, 5, 10, 3, 8, 4, 10, 4, 6, 0, 0, {25, 58}, 170, "sdev", 0, 3, {10}, "Wardens of the old forests whose great bows loose thorn-shafts that split armour like bark."},
    {9, 1, ASL, "Bladedancer", OPEN, 12, 8, 10, 8, 0, 4, 10, 3, 7, 0, 0, {60, 27}, 180, "sasl", 4, 3, {11}, "Dancers of the twin blades who fight in a whirl that no shield can follow."},
    {10, 1, DEV, "Starfall Warden", OPEN, 9, 6, 10, 3, 10, 5, 10, 5, 7, 0, 0, {25, 59, 5, 70}, 270, "sdev", 1, 0, {}, "Masters of the thorn-bow whose arrows fall like shooting stars and mark their prey."},
    {11, 1, ASL, "Bladesinger", OPEN, 12, 9, 10, 10, 0, 5, 10, 3, 8, 0, 0, {60, 28, 54}, 290, "sasl", 5, 0, {}, "The blade dance perfected: each stroke sung, each song a death."},
    {12, 2, ASL, "Lancer Squadron", OPEN, 12, 7, 10, 7, 2, 5, 10, 3, 7, 0, 0, {24, 29}, 170, "iasl", 4, 0, {}, "Jump troops who leap the last stretch of open ground and land with their power lances lowered."},
    {13, 2, ASL, "Templar Breachers", OPEN, 9, 6, 10, 8, 3, 7, 10, 3, 8, 0, 0, {47, 26}, 230, "iasl", 5, 0, {}, "Zealots in mirrex cloaks who walk unseen to the breach and crush it open with their hammers."},
    {14, 2, ASL, "Executor Knights", OPEN, 9, 7, 10, 10, 2, 8, 8, 3, 9, 0, 0, {46, 28, 19}, 320, "iasl", 5, 0, {}, "The Emperor's own knights, whose parries blunt half of every blow aimed at them."},
    {15, 2, DEV, "Heavy Gunners", OPEN, 6, 4, 10, 3, 8, 5, 10, 3, 6, 0, 0, {1, 15}, 180, "idev", 10, 0, {}, "A squad of heavy autoguns: slow to set up, terrible once firing."},
    {16, 1, SCT, "Glade Runner", OPEN, 15, 8, 8, 3, 4, 3, 8, 6, 6, 0, 0, {31, 69}, 110, "ssct", 0, 3, {17}, "Fleet scouts who slip between the trees and vanish before the enemy can answer."},
    {17, 1, SCT, "Veilstalker", OPEN, 15, 9, 8, 4, 5, 4, 8, 7, 7, 0, 0, {11, 66, 31}, 190, "ssct", 0, 0, {}, "Hunters who wear the veil between moments and are never where the shot lands."},
    {18, 1, SCT, "Moonglider", HOVER, 18, 8, 8, 3, 5, 4, 8, 6, 6, 0, V, {9, 22}, 150, "ssct", 0, 0, {}, "Silver skiffs that glide a hand's breadth above the ground and pass through enemy lines as through mist."},
    {19, 2, DEV, "Lascannon Team", OPEN, 6, 4, 8, 2, 10, 5, 6, 4, 6, 0, 0, {1, 25}, 230, "idev", 3, 0, {}, "Two crews and one long lascannon: the answer to anything with armour."},
    {20, 2, DEV, "Flamer Cohort", OPEN, 9, 5, 10, 5, 6, 5, 10, 3, 6, 0, 0, {2, 3}, 200, "idev", 9, 0, {}, "Promethium throwers who clear trenches, woods and brood nests alike."},
    {21, 2, WMC, "Bastion Tank", MOTOR, 15, 4, 8, 4, 9, 10, 10, 3, 6, 0, V | R, {18, 1}, 350, "iwmc", 1, 0, {}, "The Imperial battle tank: sloped plate, a long cannon and a crew that never retreats."},
    {22, 2, WMC, "Paladin Walker", WALK, 12, 5, 8, 9, 7, 9, 10, 3, 7, 0, V, {18, 29, 48}, 330, "iwmc", 3, 0, {}, "A two-legged war engine whose conversion field turns killing blows into wounds."},
    {23, 2, SCT, "Outrider Bikes", MOTOR, 18, 8, 10, 4, 4, 4, 8, 6, 6, 0, V, {9, 52}, 140, "isct", 0, 0, {}, "Fast bikes with auspex scanners, roaming far ahead of the main force."},
    {24, 2, SCT, "Pathfinder Team", OPEN, 12, 7, 8, 3, 5, 3, 8, 7, 6, 0, 0, {31, 14}, 120, "isct", 0, 0, {}, "Camouflaged pathfinders who strike from cover and fade back into it."},
    {25, 1, THM, "Mirror Sage", OPEN, 9, 5, 6, 3, 4, 4, 6, 4, 8, 3, 0, {65, 56}, 240, "sthm", 6, 0, {}, "Keepers of Tessilor's mirror, in which death looks back and thinks again."},
    {26, 2, ART, "Basilisk Battery", MOTOR, 9, 2, 6, 1, 11, 5, 8, 3, 5, 0, V, {17, 5}, 300, "iart", 1, 0, {}, "Self-propelled guns whose shells shake the earth for a mile around."},
    {27, 2, ART, "Mortar Crew", OPEN, 6, 3, 8, 2, 8, 3, 8, 3, 5, 0, 0, {4}, 150, "iart", 1, 0, {}, "Light mortars that drop their bombs behind walls and into the enemy's ranks."},
    {28, 2, THM, "Astropath", OPEN, 9, 5, 6, 2, 3, 4, 6, 5, 7, 2, M, {30, 50}, 160, "ithm", 6, 0, {}, "Blind seers of the Imperium, whose minds reach where their eyes cannot."},
    {29, 2, THM, "Inquisitor Magus", OPEN, 9, 6, 6, 4, 4, 5, 6, 5, 9, 4, 0, {12, 51, 71}, 300, "ithm", 6, 0, {}, "Psyker-judges of the Inquisition who enter battle under a blessing of fortune."},
    {30, 2, THM, "Chaplain Choir", OPEN, 9, 5, 8, 4, 3, 5, 8, 4, 9, 1, 0, {8, 33}, 150, "ithm", 7, 0, {}, "Chanting chaplains whose hymns are a weapon and a shield."},
    {31, 2, TAC, "Colonial Militia", OPEN, 9, 4, 10, 2, 3, 3, 10, 3, 4, 0, F, {23}, 50, "itac", 0, 0, {}, "Farmers and miners with old rifles, raised in haste to defend their homes."},
    {32, 2, ASL, "Penal Hellions", OPEN, 12, 7, 10, 7, 2, 4, 10, 3, 5, 0, 0, {7, 72}, 110, "iasl", 4, 0, {}, "Condemned soldiers sent first into the fire, doomed and frenzied."},
    {33, 3, TAC, "Broodlings", OPEN, 12, 6, 10, 5, 0, 3, 10, 3, 4, 0, 0, {20, 35}, 70, "vtac", 8, 0, {}, "The smallest of the Vrakkan: countless, hungry and faster than they look."},
    {34, 3, TAC, "Spitter Brood", OPEN, 9, 5, 10, 4, 5, 4, 10, 3, 5, 0, 0, {37, 34}, 120, "vtac", 2, 0, {}, "Warrior-forms that spit bio-plasma and bleed acid on whoever strikes them."},
    {35, 3, TAC, "Warrior Brood", OPEN, 9, 6, 10, 6, 4, 5, 10, 3, 6, 0, 0, {39, 41, 77}, 160, "vtac", 8, 0, {}, "The Vrakkan line: carapace, claws and wounds that close as you watch."},
    {36, 3, ASL, "Ravener Swarm", OPEN, 15, 8, 10, 8, 0, 4, 10, 3, 5, 0, 0, {42, 24}, 170, "vasl", 8, 0, {}, "Serpentine killers that leap from nowhere, claws first."},
    {37, 1, TAC, "Sylhari Initiate", OPEN, 10, 6, 10, 4, 4, 4, 10, 4, 6, 0, 0, {23}, 90, "stac", 0, 2, {40, 16, 38, 8, 9, 39, 2}, "Young Sylhari at the start of the path of enlightenment, each waiting to learn which way it leads."},
    {38, 1, ASL, "Stormcross Guard", OPEN, 10, 6, 10, 8, 0, 6, 10, 3, 8, 0, 0, {67, 61}, 200, "sasl", 5, 3, {41}, "Bearers of the Stormcross swords, guardians of the Sylhari halls."},
    {39, 1, THM, "Phoenix Adept", OPEN, 10, 6, 6, 3, 4, 4, 8, 4, 8, 2, 0, {62, 30}, 190, "sthm", 9, 3, {42}, "Adepts of the phoenix flame, who learn from every battle twice as fast."},
    {40, 1, ASL, "Orren-Tal Sentinel", OPEN, 9, 5, 10, 7, 2, 8, 10, 3, 8, 0, 0, {53, 32}, 210, "sasl", 4, 3, {43}, "Sentinels in the armour of Orren-Tal, which will not let its wearer fall."},
    {41, 1, ASL, "Stormcross Paladin", OPEN, 10, 7, 10, 10, 0, 7, 10, 3, 9, 0, 0, {67, 63, 8}, 320, "sasl", 5, 0, {}, "Paladins whose swords call down the storm and whose helms fear nothing."},
    {42, 1, THM, "Phoenix Exarch", OPEN, 10, 7, 6, 4, 5, 5, 8, 5, 9, 4, 0, {62, 57, 12}, 330, "sthm", 9, 0, {}, "Exarchs of the phoenix who drink from Vorhal's chalice and rise from every defeat."},
    {43, 1, ASL, "Avatar of Ymre", OPEN, 12, 9, 10, 12, 4, 9, 10, 4, 10, 0, M, {55, 10, 18, 33}, 420, "avtar", 5, 0, {}, "The war god of the Sylhari made flesh: a single towering warrior that cannot truly die."},
    {44, 3, AER, "Shrike Flock", FLY, 21, 8, 10, 6, 2, 3, 10, 4, 5, 0, 0, {43, 9}, 160, "vaer", 8, 0, {}, "Winged Vrakkan that dive in flocks, venom sacs swollen."},
    {45, 3, AER, "Harpy Brood", FLY, 18, 7, 8, 5, 5, 4, 8, 5, 5, 0, 0, {38, 6}, 200, "vaer", 2, 0, {}, "Shrieking flyers with keen senses, whose cry breaks the nerve of seasoned troops."},
    {46, 3, ASL, "Gorger Beasts", OPEN, 12, 6, 8, 10, 0, 7, 6, 3, 6, 0, R, {7, 21}, 260, "vasl", 8, 0, {}, "Huge frenzied beasts whose charge is terror itself."},
    {47, 3, DEV, "Acid Maw", OPEN, 9, 4, 8, 4, 8, 6, 6, 3, 5, 0, 0, {37, 3}, 210, "vdev", 2, 0, {}, "A bloated gun-beast that vomits acid at range."},
    {48, 3, DEV, "Venom Cannon Beast", OPEN, 9, 3, 6, 3, 10, 7, 6, 3, 5, 0, R, {1, 44}, 260, "vdev", 2, 0, {}, "A living cannon whose crystal shards punch through plate, wrapped in a crackling field."},
    {49, 3, WMC, "Bile Drake", WALK, 12, 4, 8, 9, 7, 9, 10, 3, 6, 0, R | M, {18, 39}, 340, "vwmc", 9, 0, {}, "A walking siege beast that burns what it cannot trample."},
    {50, 1, TAC, "Sylhari Levy", OPEN, 9, 5, 10, 3, 3, 3, 10, 3, 5, 0, F, {30}, 60, "stac", 0, 2, {51, 52, 18}, "Villagers of the glades called to war, who may yet be converted to finer arms."},
    {51, 1, ART, "Glaive Thrower", FORMATION, 6, 3, 6, 1, 9, 3, 6, 3, 5, 0, V, {17, 14}, 180, "sart", 1, 0, {}, "Elegant war engines that hurl crystal glaives across the battlefield."},
    {52, 1, WMC, "Crystal Strider", WALK, 12, 5, 8, 7, 7, 8, 8, 4, 6, 0, V, {18, 13}, 300, "swmc", 3, 0, {}, "A walker grown from living crystal, wreathed in lightning."},
    {53, 3, WMC, "Carnifex Behemoth", WALK, 12, 5, 8, 11, 4, 10, 10, 3, 7, 0, R, {18, 26, 21}, 380, "vwmc", 8, 0, {}, "A living battering ram, the largest beast the hives send into battle."},
    {54, 3, SCT, "Lurker Brood", OPEN, 15, 8, 10, 5, 3, 3, 8, 6, 5, 0, 0, {11, 38}, 130, "vsct", 8, 0, {}, "Chameleon hunters that watch from the grass and are gone when you look."},
    {55, 3, SCT, "Burrower", OPEN, 12, 7, 8, 6, 0, 5, 8, 5, 5, 0, 0, {14, 31}, 150, "vsct", 8, 0, {}, "Tunnelling beasts that burst from the ground beside their prey."},
    {56, 3, ART, "Spore Launcher", OPEN, 6, 2, 6, 1, 9, 5, 6, 3, 4, 0, R, {5, 2}, 190, "vart", 2, 0, {}, "A rooted bio-cannon that lobs clouds of bursting spores."},
    {57, 3, ART, "Barbed Hive", OPEN, 6, 3, 6, 2, 11, 6, 6, 4, 5, 0, 0, {17, 4}, 280, "vart", 1, 0, {}, "A walking hive that fires seismic barbs into the earth beneath its enemies."},
    {58, 3, THM, "Brood Seer", OPEN, 9, 5, 6, 3, 3, 4, 6, 5, 6, 2, M, {36, 40}, 170, "vthm", 7, 0, {}, "A tormenting mind of the swarm, immune to the powers it wields."},
    {59, 3, THM, "Hive Oracle", OPEN, 9, 6, 6, 4, 4, 5, 6, 6, 8, 4, 0, {45, 13, 78}, 310, "vthm", 7, 0, {}, "The voice of the hive mind, walled in warp fields and crackling with feedback."},
    {60, 3, THM, "Psi Spawn", OPEN, 12, 6, 8, 3, 3, 3, 8, 4, 5, 1, 0, {22}, 120, "vthm", 6, 0, {}, "Small psychic spawn that bend space to pass through enemy lines."},
    {61, 3, ASL, "Hive Tyrant", OPEN, 12, 8, 10, 12, 6, 10, 10, 5, 10, 0, R, {18, 10, 12, 6}, 450, "tyrnt", 8, 0, {}, "The lord of a Vrakkan hive: a single monstrous creature whose will drives the swarm."},
    {62, 3, TAC, "Thrall Swarm", OPEN, 9, 4, 10, 3, 2, 2, 10, 3, 3, 0, F, {20, 75}, 55, "vtac", 8, 0, {}, "Enslaved creatures driven forward by the hive, sluggish until the storm in their minds passes."},
    {63, 3, ASL, "Tunnel Ravager", OPEN, 12, 7, 10, 9, 0, 6, 8, 3, 6, 0, 0, {42, 76}, 240, "vasl", 8, 0, {}, "Ravagers whose hypnotic gaze leaves their prey half-paralysed."},
    {64, 3, DEV, "Zoanthrope Node", HOVER, 9, 4, 8, 2, 9, 6, 8, 4, 5, 0, 0, {73, 44}, 230, "vdev", 7, 0, {}, "Floating psychic brains that hurl bolts of warp lightning."},
    {65, 3, DEV, "Pyrovore", OPEN, 9, 4, 8, 4, 7, 6, 8, 3, 5, 0, 0, {74, 3}, 210, "vdev", 9, 0, {}, "Bloated fire-beasts wreathed in a burning aura."},
    {66, 1, WMC, "Thorn Seed Construct", HOVER, 12, 4, 8, 6, 6, 7, 8, 3, 5, 0, V | M, {18, 16}, 230, "swmc", 1, 3, {67}, "A seed of living wood and crystal that heals itself and grows with every battle."},
    {67, 1, WMC, "Briar Colossus", WALK, 12, 4, 8, 8, 7, 9, 8, 3, 6, 0, V, {18, 26}, 300, "swmc", 3, 3, {68}, "The seed grown into a striding thorn giant."},
    {68, 1, WMC, "Eldertree Colossus", WALK, 12, 5, 8, 10, 8, 10, 8, 4, 7, 0, V | R, {18, 26, 29}, 380, "swmc", 3, 3, {69}, "An ancient colossus of the eldest trees, whose blows shake the ground."},
    {69, 1, ART, "Star-Seed Battery", HOVER, 6, 3, 6, 2, 12, 6, 6, 4, 6, 0, V, {17, 4}, 400, "sart", 1, 0, {}, "The colossus's last form: rooted, silent, and able to call stars down on the foe."},
};

}  // namespace

// Hands out the table itself without copying, and since the vector is const, references to its
// rows stay valid until the program shuts down. A row sits at its own number minus one: the
// Sylhari Initiate is row 37 at index 36, and its first upgrade option, 40, is the Orren-Tal
// Sentinel at index 39. The vector is built during static initialisation, so do not call this from
// a static initialiser in another source file, where the order is not guaranteed.
const std::vector<UnitType>& UnitTypes() { return kTypes; }

// Derives the number from the unit table: 69 rows give 70, one more than the highest row number.
// An array of this size can be indexed directly by row number, with slot 0 left over because no
// row uses 0. That holds only while the rows are numbered from 1 without gaps or repeats; a row
// numbered 75 added at the end would give 71 and fall outside such an array. The same static
// initialisation order applies as for UnitTypes.
int EquipmentCount() { return static_cast<int>(kTypes.size()) + 1; }

// Accepts any int, and the returned pointer refers to a string literal, so the caller must not
// free it and may keep it for the whole run.
const char* RaceName(int race) {
    // Position is the race number used in the table: 1, 2 and 3 occur in rows, while 0 occurs in
    // none and stands for no particular race.
    static const char* const names[] = {"Any", "Sylhari", "Imperial", "Vrakkan"};
    // The lower check matters because race is signed, and a negative index would read before the
    // array. Both -1 and 4 yield "Any", the same text as 0, so the result cannot reveal a bad
    // number. The bound 3 is written by hand: extend it together with the array, or a new race
    // keeps showing as "Any".
    return race >= 0 && race <= 3 ? names[race] : "Any";
}

// Works like RaceName, but its numbers come from the class enum above, so TAC, which is 5, gives
// "Tactical".
const char* ClassName(int cls) {
    // The leading "None" fills slot 0, which the enum skips; without it every class would show the
    // name of the one after it.
    static const char* const names[] = {"None",     "Aerial", "Assault",   "Devastator", "War Machine",
                                        "Tactical", "Scout",  "Artillery", "Thaumer"};
    // The upper bound equals THM, the last class. Raising it without adding a name would read past
    // the array.
    return cls >= 0 && cls <= 8 ? names[cls] : "None";
}

// Returns lower-case phrases that fit inside a sentence, unlike the capitalised labels of the
// other two functions. MOTOR, which is 3, gives "on wheels and tracks" for the Basilisk Battery.
const char* MoveModeName(int mode) {
    // Order follows the move enum from 0, with no placeholder in front.
    static const char* const names[] = {"on foot", "in close formation", "on hover drives",
                                        "on wheels and tracks", "in the air", "on striding legs"};
    // An unknown mode falls back to the text for OPEN, so a number such as 6 reads like an
    // ordinary unit on foot. A new mode needs its enum value, its phrase and this bound changed
    // together.
    return mode >= 0 && mode <= 5 ? names[mode] : "on foot";
}

}  // namespace mkdemo
