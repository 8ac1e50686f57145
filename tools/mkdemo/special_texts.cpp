// Names and descriptions of the 79 special abilities and of the 12 squad
// maneuvers, by number.
#include "tools/mkdemo/texts.h"

namespace mkdemo {

namespace {

// One row of the ability table. Both members point at string literals, which live as long as the
// program, so rows can be copied freely and nothing has to be released.
struct Special {
    const char* name;
    // Brace initialisation fills the members by position, so the name has to stay first. Swapping
    // the two would still compile, since both are plain text pointers, and would put sentences
    // where the encyclopedia expects ability names.
    const char* description;
};

// The row's position is the ability's number, and the numbers in a unit type's specials list are
// used by Article as indexes into the names, so a row may be reworded but not moved. Row 0 is the
// empty slot, which Article skips. Spelling out 79 makes a surplus row a compile error, while a
// missing row would leave null pointers at the end, which std::string must not be built from. Some
// descriptions occur more than once, as rows 9, 24 and 35 do, so only the number identifies an
// ability.
const Special kSpecials[79] = {
    {"None", "This slot holds no ability."},
    {"Armour Piercing", "Attacks against war machines and vehicles halve the target's armour."},
    {"Cloud Attack", "Ranged attacks billow over squads in close formation: +4 attack against them."},
    {"Lethal", "Every man this unit wounds dies, unless the target is a vehicle or resistant."},
    {"Disruption", "Ranged fire halves the target's armour and turns its wounded into dead."},
    {"Explosive", "Ranged attacks gain +3 against any target that is not resistant."},
    {"Fearsome", "Enemies attacked by this unit lose half again as much morale, unless they are fearsome themselves."},
    {"Frenzy", "+3 melee; armour +2 in melee but -2 against ranged fire; never loses its nerve in a fight."},
    {"Heroic", "When attacked, this unit's morale is always full."},
    {"Nimble", "After moving, the unit may move again."},
    {"Immortal", "When defending, the last man always survives the volley, unless the attacker is a key unit."},
    {"Invisibility", "A unit that neither attacked nor rested this turn hides at its end."},
    {"Leader", "Inspires the squads around it."},
    {"Lightning Field", "A crackling field adds +3 to melee and defence."},
    {"Pop-up Attack", "When attacking at range from open ground or cover, +3 armour."},
    {"Rapid Fire", "A unit that has not moved may attack a second time this turn."},
    {"Regeneration", "Wounded men heal at the end of each turn: all of them if the unit did not act, else one."},
    {"Seismic Attack",
     "Ranged attacks ignore cover and shake the ground: stronger in the open and against wheels and tracks, useless "
     "against hover and flying units."},
    {"Single Entity", "One great creature or machine rather than a squad: it is wounded, never killed man by man."},
    {"Halve Enemy Attacks", "When this unit attacks, the defender fires only half its shots."},
    {"Swarming", "Gains +1 attack for every time the target has already been attacked this turn."},
    {"Terrifying", "The enemy's morale collapses in a fight with this unit, unless it is terrifying itself."},
    {"Warping", "Moves through enemy units as if they were friends."},
    {"Battle Fortune", "When the last man falls, a roll of luck may keep him standing."},
    {"Bounding Leap", "After moving, the unit may move again."},
    {"Crack Shot", "+4 long range attack."},
    {"Crushing Blows", "+4 melee attack."},
    {"Fighting Fury", "At half strength or less: +5 attack, +2 armour and full morale in every volley."},
    {"Master Warrior", "+2 melee, long range attack and defence."},
    {"Mighty Strike", "Follows up its attacks."},
    {"Resolve", "Immune to the thaumer powers of the enemy."},
    {"Hide", "A unit that did not attack this turn hides at its end."},
    {"Tough", "+4 defence."},
    {"War Shout", "In melee the enemy loses half again as much morale, unless it shouts back."},
    {"Acid Blood", "Every man hit in melee spills acid: the enemy suffers half as many wounded in return."},
    {"Adrenaline Sack", "After moving, the unit may move again."},
    {"Aura of Torment", "The unit torments all enemies beside it."},
    {"Bio-Plasma", "Spits bio-plasma: a long range attack of 7, or +3 to one it already has."},
    {"Enhanced Senses", "+2 spotting range."},
    {"Hardened Carapace", "+4 defence."},
    {"Null Zone", "Immune to the thaumer powers of the enemy."},
    {"Vrakkan Regeneration",
     "Wounded men heal at the end of each turn: all of them if the unit did not act, else one."},
    {"Sharpened Claws", "Melee attacks against war machines and vehicles halve their armour."},
    {"Venom Sacks", "When attacking, every man wounded dies, unless the target is a vehicle or resistant."},
    {"Voltage Field", "+3 melee and defence."},
    {"Warp Field", "When the last man falls while defending, the warp may keep him alive."},
    {"Aegis Suit", "Imperial wargear: immune to the thaumer powers of the enemy."},
    {"Mirrex", "Imperial wargear: a unit that did not attack this turn hides at its end."},
    {"Conversion Field", "Imperial wargear: each man killed has an even chance to be only wounded."},
    {"Fennic Grenades", "Imperial wargear: attacks against war machines and vehicles halve their armour."},
    {"Medi-Pack", "Imperial wargear: wounded men heal at the end of each turn."},
    {"Power Field", "Imperial wargear: +4 armour against ranged fire."},
    {"Scanners", "Imperial wargear: +2 spotting range."},
    {"Armour of Orren-Tal",
     "Sylhari artefact: the wearer's last man never falls, but the armour learns nothing and its weight dispirits the "
     "squads around it."},
    {"Blood Moon of Vorhal",
     "Sylhari artefact: the frenzy of the blood moon: +3 melee, +2 armour in melee, full morale."},
    {"Blood of Ymre", "Sylhari artefact: heals wounds each turn and lifts any rout."},
    {"Book of Colwen",
     "Sylhari artefact: one more thaumer power, up to four; a thaumer also gains +1 melee, long range attack and "
     "defence."},
    {"Chalice of Vorhal", "Sylhari artefact: when the enemy falls, the wearer is made whole again."},
    {"Crucible of Ostr", "Sylhari artefact: +2 leadership, defence and long range attack."},
    {"Eyes of Daggoth", "Sylhari artefact: the unit sees hidden enemies farther away."},
    {"Fist of Blades", "Sylhari artefact: +2 melee; in the hands of a bladedancer every wound kills."},
    {"Force Barrier", "Sylhari artefact: +4 defence."},
    {"Heart of the Phoenix",
     "Sylhari artefact: inspires the squads around it and keeps morale full when attacked; phoenix adepts learn faster "
     "with it."},
    {"Helm of Belun", "Sylhari artefact: enemies fear the wearer; inspired wearers halve the defender's shots."},
    {"Prophecy of Sevra", "A lost prophecy: it does nothing."},
    {"Tessilor's Mirror", "Sylhari artefact: +2 defence; in a mirror sage's hands, death may look away."},
    {"Chronal Jewels", "Sylhari artefact: +2 initiative."},
    {"Stormcross Sword", "Sylhari artefact: +3 melee and defence; the Stormcross guard terrify their foes with it."},
    {"Visor of Beyond", "Sylhari artefact: +1 spotting range."},
    {"Warp Skien", "Sylhari artefact: moves through enemy units as if they were friends."},
    {"Crack Shot Effect", "Maneuver: while attacking, the target's armour is halved. Lasts until the end of the turn."},
    {"Fortune", "Power: +2 defence until the next turn."},
    {"Doom", "Power: every man hit dies, and twice over. Lasts until the end of the turn."},
    {"Eldritch Storm", "Power: the unit cannot attack until the end of the turn."},
    {"Aura of Fire", "Power: +3 melee and defence until the next turn."},
    {"Wind Storm", "Power: the unit cannot move and its attacks are weakened until the next turn."},
    {"Hypnotic Gaze",
     "Power: when the unit attacks, the defender fires only half its shots. Lasts until the end of the turn."},
    {"Catalyst", "Power: +3 melee, long range attack and defence until the end of the turn."},
    {"Invisible Feedback", "A passing echo of the warp that fades at the start of the next turn."},
};

// One row of the maneuver table, built like Special: two pointers to string literals, filled by
// position, with nothing to free.
struct Maneuver {
    const char* name;
    // Goes into the second half of the maneuver table, 12 places after its name, so both halves
    // have to be read from the same array in the same order.
    const char* description;
};

// The position is the maneuver's number, with 0 for going into battle without one. As with the
// abilities, the fixed size rejects a thirteenth row at compile time but would fill a missing one
// with null pointers. Crack Shot is number 3 here and number 25 among the abilities: the two
// numberings are independent, and an equal name does not link them.
const Maneuver kManeuvers[12] = {
    {"No maneuver", "Go into battle without a prepared maneuver."},
    {"Booby Trap", "Mine an empty hex next to one of your units. The first enemy to enter it pays."},
    {"Lightning Reflexes", "All battle long your squads roll a larger die for initiative."},
    {"Crack Shot", "One of your units halves the armour of whatever it attacks this turn."},
    {"Craven Cowardice", "A beaten enemy unit flees the field."},
    {"Rally Cry", "All battle long your units fight with one more point of leadership."},
    {"Haywire Bomb", "Breaks an enemy vehicle next to your units."},
    {"Insane Courage", "Rallies one of your units and readies it to act again."},
    {"Barrage", "An artillery barrage strikes a hex and everything around it."},
    {"Sabotage", "Saboteurs silence an enemy artillery unit."},
    {"Virus Bomb", "A plague strikes an enemy squad next to your units. Machines are spared."},
    {"Vortex Bomb", "Tears half an enemy unit out of the world, and may swallow a single creature whole."},
};

}  // namespace

// Copies the names out in table order, so element n is the name of ability n: element 3 is Lethal.
// WriteTextTables uses the result twice, as the first half of the ability table and as the lookup
// list from which Article takes its names.
std::vector<std::string> SpecialNames() {
    std::vector<std::string> v;
    // The loop runs over the whole array, the empty slot 0 included. Leaving that slot out would
    // move every later name down by one, and a unit type's ability 3 would then read Disruption
    // instead of Lethal.
    for (const Special& s : kSpecials) v.push_back(s.name);
    return v;
}

// Walks the same array as SpecialNames, which is what keeps the two lists parallel. The caller
// appends this one behind the names, so the description of ability n lands at 79 + n: Lethal,
// number 3, has its name at 3 and its description at 82.
std::vector<std::string> SpecialDescriptions() {
    std::vector<std::string> v;
    // Each literal is copied into a string of its own, so the caller may change or extend its list
    // without touching the table.
    for (const Special& s : kSpecials) v.push_back(s.description);
    return v;
}

// Returns a fresh list on each call. WriteTextTables relies on that when it appends the
// descriptions straight to this vector instead of making another copy first.
std::vector<std::string> ManeuverNames() {
    std::vector<std::string> v;
    // Number 0, the entry for no maneuver, is copied like the others, so the list has 12 elements
    // and its index stays equal to the maneuver number.
    for (const Maneuver& m : kManeuvers) v.push_back(m.name);
    return v;
}

// Yields the descriptions in the order of ManeuverNames. Behind the 12 names, the description of
// maneuver n comes at 12 + n: Barrage, number 8, has its name at 8 and its description at 20.
std::vector<std::string> ManeuverDescriptions() {
    std::vector<std::string> v;
    // Reads kManeuvers in the same direction as the names do. Sorting or filtering in only one of
    // the two functions would pair names with the wrong descriptions, and the size check in the
    // caller would not notice as long as 12 remain.
    for (const Maneuver& m : kManeuvers) v.push_back(m.description);
    return v;
}

}  // namespace mkdemo
