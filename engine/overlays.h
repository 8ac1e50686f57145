// The overlays drawn over the previous mode's screen: the notice and message
// boxes and the pop-up text, and the modal waits that bring them up.
#pragma once

#include "engine/message_boxes.h"
#include "engine/modal_loops.h"
