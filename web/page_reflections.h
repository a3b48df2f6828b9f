// Which ends a pulse has been reflected at and come back from, for a learning platform's status.
#pragma once

// The page's own main loop calls it after every frame step.
void noteReflectionShown();

// One bit for each end a reflection has come back from, in the order of endTypeWords.
unsigned reflectionsBack();
