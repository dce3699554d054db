#pragma once

#include "lookup/ui/RicercaDaCampo.h"

#include <QString>

class DatabaseAzienda;
class QLineEdit;
class QWidget;
class TextBoxDate;

// The fields the windows that generate documents from other documents share.
namespace CampiGenerazione {

struct Causale
{
    QLineEdit *codice = nullptr;
    QLineEdit *descrizione = nullptr;
    QLineEdit *serie = nullptr;
    TextBoxDate *data = nullptr; // the new documents' date, for the series mask
};

// The stock reason of the documents to make: a typed text opens the lookup, the code becomes three digits, its
// description and proposed series (expanded on the date) are set. An unknown reason is refused; a reason of another
// counterpart than `controparte` is told but kept, since the run goes on with it.
bool validaCausale(QWidget *finestra,
                   DatabaseAzienda &db,
                   const Causale &c,
                   const FunzioneRicerca &ricerca,
                   const QString &controparte,
                   QString &serieProposta);

// Reason, date and number of the documents to make are required: the first one missing is told and takes the focus.
bool campiObbligatori(QWidget *finestra, QLineEdit *causale, TextBoxDate *data, QLineEdit *numero);

} // namespace CampiGenerazione
