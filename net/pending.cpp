// Operations of the network layer that later work builds; each does nothing
// until its real definition replaces it here.
#include "foundation/pending_calls.h"
#include "net/save_load_screen.h"

int32_t AskOpenTextFile2() {
    NotePendingCall(__func__);
    return 0;
}
int32_t AskSaveCampaignFile() {
    NotePendingCall(__func__);
    return 0;
}
