#pragma once

#include "core/Formattazione.h"
#include "production/DistinteBasi.h"
#include "production/SchedeLavorazione.h"
#include "production/ui/StrumentiProduzione.h"

#include <QLineEdit>
#include <QString>
#include <QVariantMap>

#include <optional>

class DatabaseAzienda;
class QWidget;

// The grid's marker codes (comment, note and free rows), never a bill's code.
bool CodiceSpecialeDistinta(const QString &codice);
// A code a bill may have: an item of the master, not a marker code.
bool CodiceDistintaAccettabile(DatabaseAzienda &db, const QString &codice);

// The typed bill code: a scanned code becomes its item, the code is trimmed in upper case and
// accepted when a bill may have it (a beep otherwise).
bool VerificaCodiceDistinta(QLineEdit *campo);
// The header fields both editors clear with the bill.
template<class U>
void AzzeraTestataDistinta(const U &ui)
{
    for (QLineEdit *e : {ui.txtDescrizioneDistinta,
                         ui.txtDescrizioneDistinta2,
                         ui.txtCodiceSchedaLav,
                         ui.txtDescrizioneSchedaLav,
                         ui.txtPercRicaricoGlobale})
        e->clear();
    ui.txtCostoFisso->setText(QString());
}

// The bill's own values as the grid editor and the tree editor show and read them: both forms
// name the fields alike.
template<class U>
DistinteBasi::Testata LeggiTestataDistinta(const U &ui)
{
    DistinteBasi::Testata t;
    t.descrizioneAggiuntiva = ui.txtDescrizioneAggiuntiva->toPlainText();
    t.creazione = ui.txtDataCreazione->data();
    t.inizio = ui.txtDataInizioValidità->data();
    t.fine = ui.txtDataFineValidità->data();
    t.scheda = ui.txtCodiceSchedaLav->text();
    t.costoFisso = NumNullToZero(ui.txtCostoFisso->Text());
    t.ricaricoGlobale = NumNullToZero(ui.txtPercRicaricoGlobale->text());
    return t;
}

// The item's descriptions and the values of row 1 that the binder does not show.
template<class U>
void MostraTestataDistinta(const U &ui, DistinteBasi &distinte, const QString &codice, const QVariantMap &riga)
{
    const auto a = distinte.articolo(codice);
    ui.txtDescrizioneDistinta->setText(a ? a->descrizione : QString());
    ui.txtDescrizioneDistinta2->setText(a ? a->descrizione2 : QString());
    const QString scheda = riga.value(QStringLiteral("Codice scheda lavorazione")).toString().trimmed();
    ui.txtCodiceSchedaLav->setText(scheda);
    ui.txtDescrizioneSchedaLav->setText(
        scheda.isEmpty() ? QString() : SchedeLavorazione::descrizione(dbAzienda(), scheda).value_or(QString()));
    ui.txtCostoFisso->setText(
        FormattaNumero(riga.value(QStringLiteral("Costo fisso")).toDouble(), ui.txtCostoFisso->Decimali()));
    ui.txtPercRicaricoGlobale->setText(
        FormattaNumero(riga.value(QStringLiteral("Percentuale ricarico globale")).toDouble(), 2));
}

// The copy dialog, then the copy stamped for the window `token`: the new bill's code, or nothing
// (given up, or the failure told, a cycle with its path).
std::optional<QString> CopiaDistintaDaDialogo(QWidget *finestra, const QString &titolo, qint32 token);
