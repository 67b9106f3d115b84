#include "app/Startup.h"
#include "app/MainWindow.h"
#include "app/frmSplash.h"
#include "maintenance/StoreCopy.h"
#include "shell/Guard.h"
#include "shell/Locations.h"
#include "shell/Messages.h"
#include "store/AppState.h"
#include "store/RecordStore.h"

#include <QCoreApplication>
#include <QDir>

bool StartAmbrix()
{
    AppState& s = appState();
    if (s.ProgramFolder.isEmpty())
        s.ProgramFolder = QCoreApplication::applicationDirPath();
    if (s.DataFolder.isEmpty())
        s.DataFolder = Locations::RecordsFolderFor(s.ProgramFolder);
    s.DatabaseFileName = DefaultDatabaseFileName();
    try {
        PrepareRecordsFolder();
        // A restore or a migration that was stopped half-way (the machine
        // went down) left its work; the records themselves are the old ones
        // or the new.
        RemoveLeftovers();
        // At the first start there is no records file yet: make an empty one.
        EnsureRecordStore();
    } catch (const StoreError& e) {
        Msg::Refuse(nullptr, ErrorText(e));
    }
    // The splash window opens the main window as it unloads.
    auto* splash = new frmSplash();
    splash->show();
    splash->activateWindow();
    return true;
}

MainWindow* ShowMainWindow()
{
    MainWindow* main = MainWindow::instance();
    if (!main) {
        main = new MainWindow();
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->showAsLastTime();
    } else {
        main->show();
    }
    return main;
}
