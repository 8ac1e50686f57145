// Deployment (mode 21; modes 36 and 39 of the editors without the zones):
// every waiting unit is first placed automatically on the first legal hexes
// of its owner's zone; the player then picks units up and puts them down by
// map clicks until done. The placement operations it rests on are in
// placement.h.
#pragma once

#include "screens/placement.h"

#include <cstdint>

struct ButtonRecord;

// The map area, zoom out and in, hex information, bulletin, options, file
// options, done.
extern ButtonRecord gDeployButtons[];
// What a player of a network game sees while another player deploys.
extern ButtonRecord gDeployWaitButtons[];

// Enter routine of modes 21, 36 and 39, called with the active player.
void InitDeployment(int16_t player);
// Mode 39 with a redraw (the map editor's placement).
void OpenPlacementScreen();
// The done button and the Esc command of mode 21: refused (with a notice)
// while units wait; otherwise the turn passes.
void EndDeployment();
// Button callbacks.
void DeployMapClick();
void DeployMapRightClick();
void DeployZoomOut();
void DeployZoomIn();
void DeployHexInfo();
void DeployBulletin();
void DeployOptions();
void DeployFileOptions();
