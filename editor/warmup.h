// Getting the first dialog of a process ready ahead of the user.
#pragma once

// Makes a dialog nobody sees, paints it once off the screen and frees it. The first dialog of a
// process otherwise pays alone for Qt's first-time work (fonts at new sizes, the style's
// pictures, text layout) and ours (the tool pictures): several times a later one. It also leaves
// the memory a shown dialog's pixels take ready in the C library's heap, as a dialog leaves it
// for the next; some 2 MB that the heap keeps.
void WarmUpDialog();
