#pragma once

// Which way an ExchangeSettings call moves values: the record into the controls, or back.
enum ExchangeDirection : int {
    kRecordToControls = 0,
    kControlsToRecord = 1,
};
