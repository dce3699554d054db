#pragma once

#include "contracts/FattureContratti.h"

#include <optional>

class GestoreCampi;
class QCheckBox;
class QLineEdit;
class QWidget;
class TextBoxDate;

// The selection the invoicing run and the due print share: the due dates, the customer and
// contract ranges and the last-invoiced check box.
namespace SelezioneContratti {

struct Campi
{
    TextBoxDate *da = nullptr, *a = nullptr;
    QLineEdit *daCliente = nullptr, *aCliente = nullptr, *daContratto = nullptr, *aContratto = nullptr;
    QCheckBox *soloNonFatturati = nullptr;
};

// Dates checked, the last one proposed as the month's end of the first; customers as six digits
// (a typed name opens the lookup); contracts with their lookup; the check box's caption following
// its state.
void collega(GestoreCampi &gestore, const Campi &c);
// The first and last day of the current month in the two dates.
void meseCorrente(const Campi &c);
// The selection, or nullopt after telling the user: a last customer below the first ("Valore
// inferiore al precedente.", an empty one counting 0), then a missing date.
std::optional<FattureContratti::Selezione> leggi(QWidget *finestra, const Campi &c);

} // namespace SelezioneContratti
