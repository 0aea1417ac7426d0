#pragma once
// Opens the scenario editor as a user does: the browser's first route and scenario selected,
// then its editor command; null when the browser lists none.

#include "scenarios/frmShowRoutes.h"
#include "scenarios/frmZelvorn.h"

#include <QListWidget>
#include <QPushButton>

inline frmZelvorn* openScenarioEditorFromBrowser()
{
    frmZelvorn::registerLauncher();
    frmShowRoutes* browser = frmShowRoutes::showBrowser();
    // No route or scenario listed (a game the test could not read): no editor.
    if (browser->List1->count() == 0)
        return nullptr;
    browser->List1->item(0)->setSelected(true);
    if (browser->List3->count() == 0)
        return nullptr;
    browser->List3->item(0)->setSelected(true);
    browser->Command10->click();
    return frmZelvorn::loaded();
}
