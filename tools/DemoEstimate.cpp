/*
 * Builds a fresh estimate record from the part types' titles in ModelHost's meshes and writes it
 * as the scene's ".are" companion.
 */
#include "tools/DemoEstimate.h"

#include "files/EstimateData.h"
#include "model/ModelHost.h"
#include "platform/BinaryFile.h"
#include "platform/Strings.h"

#include <cstring>
#include <memory>

// Every inner list must be non-empty and index live ModelHost meshes, since its first entry is
// read unchecked.
bool WriteDemoEstimate(const QString& scenePath, const std::vector<std::vector<int>>& partTypes)
{
    auto data = std::make_unique<TEstimateData>();
    ResetAreaInfo(*data);
    for (int a = 0; a < int(partTypes.size()) && a < kEstimateRows; ++a) {
        // The part type's title: its group name before the last "@", else its page name.
        const TMfSceneState::MESH& first = *ModelHost->Mesh[partTypes[std::size_t(a)][0]];
        QString title = FixedToStr(first.GroupName);
        // "屋根@屋根" becomes "屋根"; testing > 0 keeps a name that starts with "@" from being cut to
        // nothing.
        if (title.lastIndexOf(u'@') > 0) title.truncate(title.lastIndexOf(u'@'));
        if (title.isEmpty()) title = FixedToStr(first.PageName);
        if (title == QStringLiteral("屋根")) std::strcpy(data->AreaPrice[a], "62.5");
    }
    for (bool& included : data->SimTypeFlag) included = true;
    data->InfoPriceFlag = data->InfoGroundworkFlag = true;
    return WriteFileAtomic(EstimateCompanionPath(scenePath, QStringLiteral(".are")),
                           BuildAreaInfo(*data, int(partTypes.size())));
}
