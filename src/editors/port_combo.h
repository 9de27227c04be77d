#pragma once
// A drop-down list of serial ports: each entry shows its label (a link with
// the device it points to) and carries the path the port is opened by.
#include <string>
#include <vector>

#include "link/port_choice.h"

class QComboBox;

// Refills the list and selects the entry whose path is select (nothing when absent).
void FillPortCombo(QComboBox* combo, const std::vector<PortChoice>& choices, const std::string& select);

// The path of the selected entry; "" when nothing is selected.
std::string ComboPortPath(const QComboBox* combo);
