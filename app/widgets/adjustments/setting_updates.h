#pragma once
// Which edit-holder operation a slider of the settings table calls: its own
// update operation (updateExposure, …); a setting inside a record passes a
// copy of the record with that one field changed (updateVignette,
// updateGrain, updateSplitToning, updateHslColor for its band).

#include "models/develop_settings_table.h"

namespace brumelin::app {

class EditNotifier;

void updateSetting(EditNotifier& edit, const DevelopSetting& setting, double value);

}  // namespace brumelin::app
