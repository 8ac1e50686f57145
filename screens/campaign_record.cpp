/*
 * Defines the running campaign's record and zeroes it on reset.
 */
#include "screens/campaign_record.h"

#include <cstring>

CampaignRecord gCampaign;

void ResetCampaignRecordGlobals() { std::memset(&gCampaign, 0, sizeof gCampaign); }
