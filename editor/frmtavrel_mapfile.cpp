// Open Map and Save Map (TMapFileCommands): the dialog's commands forward to them.
#include "editor/frmtavrel.h"

#include "editor/mapfilecommands.h"

void Tfrmtavrel::actSaveExecute()
{
    if (CheckMapName())
        FMapFile->Save();
}

void Tfrmtavrel::actOpenExecute() { FMapFile->Open(); }
void Tfrmtavrel::OpenMapFile(const QString &path) { FMapFile->OpenFile(path); }
