#pragma once

#include "items/SelezioneListini.h"
#include "rules/VariazioniPrezzo.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class GestoreCampi;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The fields the price-list batch windows share: item codes, merchandise group and subgroup,
// supplier and list numbers, each with its lookup on F4, its check on leaving and its
// description; the choice lists of the variation rules; the two buttons; and the run itself
// under a progress window with a cancel button. Enter and Esc are the dialog base's.
class CampiListini : public QObject
{
public:
    CampiListini(QDialog *finestra, GestoreCampi &campi);

    void articolo(QLineEdit *codice, QLineEdit *descrizione);
    // The item selection of a batch, from the fields its form names alike: the code range
    // ("txtDaCodiceArticolo", "txtACodiceArticolo"), the group and subgroup ("txtCodiceGruppo",
    // "txtCodiceSottogruppo") and the supplier ("txtCodiceFornitore"), with their descriptions.
    void selezione();
    // The selection as typed, each code trimmed in its field (empty parts select everything).
    SelezioneListini leggiSelezione() const;
    // The messages of a refused group, subgroup or list and their title (the batch windows' by
    // default; the price-list print has its own).
    struct Testi
    {
        QString gruppo = QStringLiteral("Codice gruppo merceologico non in archivio.");
        QString titoloGruppo = QStringLiteral("STAMPA - Gruppo merceologico");
        QString sottogruppo = QStringLiteral("Codice sottogruppo merceologico non in archivio.");
        QString titoloSottogruppo = QStringLiteral("STAMPA - Sottogruppo merceologico");
        QString listino = QStringLiteral("CODICE LISTINO non in archivio.\r\n\r\nPremi [F4] per l'elenco dei listini "
                                         "caricati ...");
        QString titoloListino = QStringLiteral("PREZZI DI LISTINO - Numero listino");
    };
    void testi(const Testi &t) { m_testi = t; }

    void gruppo(QLineEdit *gruppo, QLineEdit *descrizione, QLineEdit *sottogruppo, QLineEdit *desSottogruppo);
    void fornitore(QLineEdit *codice, QLineEdit *ragioneSociale);
    void listino(QLineEdit *numero, QLineEdit *descrizione);
    // The run button calls `azione` after the focused field's check; the exit button closes.
    void comandi(QPushButton *elabora, QPushButton *esci, std::function<void()> azione);

    // The variation choice lists: the first `variazioni` kinds, the treatments and the
    // roundings, set to their defaults; the "%" label and the value's hint follow the kind.
    static void riempiRegole(QComboBox *variazione,
                             int variazioni,
                             QLineEdit *valore,
                             QLabel *percentuale,
                             QComboBox *sconto1,
                             QComboBox *sconto2,
                             QComboBox *arrotonda);
    // The rules from the choices and the value fields; nullopt, after telling the user and
    // with the focus on the field, when a value is no number.
    static std::optional<VariazioniPrezzo::Regole> leggiRegole(QComboBox *variazione,
                                                               QLineEdit *valore,
                                                               QComboBox *sconto1,
                                                               QLineEdit *valoreSconto1,
                                                               QComboBox *sconto2,
                                                               QLineEdit *valoreSconto2,
                                                               QComboBox *arrotonda,
                                                               const QString &titolo);

    // The question before a batch: beep, Yes or No, No by default; true for Yes.
    static bool conferma(const QString &testo, const QString &titolo);
    // Runs a batch under a progress window (its cancel rolls the batch back), showing
    // "Codice elaborato: " with the item in hand in the status bar. The rows done when it
    // completed; otherwise, after telling the user, nullopt: `vuoto` under `titoloVuoto` when
    // there was nothing to do, the cancel or the failure under `titoloEsito`.
    std::optional<std::int64_t> esegui(QStatusBar *stato,
                                       const QString &vuoto,
                                       const QString &titoloVuoto,
                                       const QString &titoloEsito,
                                       const std::function<EsitoListini(const AvanzamentoListini &)> &batch);

private:
    QLineEdit *campo(const char *nome) const;

    QDialog *m_finestra;
    GestoreCampi &m_campi;
    Testi m_testi;
};
