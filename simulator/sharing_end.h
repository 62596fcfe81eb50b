// The end of the block's sharing: the controller is told the line stopped, and the
// segment is marked for removal, so that no run leaves one behind. The kernel keeps a
// marked segment while the controller is still attached, so it still reads the end.
#pragma once

class IOsharemem_server;

// From now on, any exit() ends the sharing of `block` first: the fatal errors of the
// parts and the registry leave the process that way. So do an interrupt, a
// termination request and a hang-up.
void end_sharing_on_exit(IOsharemem_server& block);

// The normal end: ends the sharing now; a later exit() does nothing more.
void end_sharing();
