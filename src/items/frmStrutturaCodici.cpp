/*
 * Edits the structure of item codes: a code and description, then a fixed number of elements, each
 * with length, allowed values, description, alignment and filler. Element 0 mirrors the
 * structure's own code and is never typed; the others follow it, and AggiornaElementi derives
 * their start positions from the lengths. The base window handles keys, loading and saving, and
 * calls back here after a new or loaded record and before a save. Changes made by the code itself
 * are followed by azzeraVariato, so that they do not count as edits by the user.
 */
#include "items/frmStrutturaCodici.h"
#include "ui_frmStrutturaCodici.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

frmStrutturaCodici::frmStrutturaCodici(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmStrutturaCodici"),
                        QStringLiteral("Strutture codici articolo"),
                        std::make_unique<StrutturaCodici>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmStrutturaCodici>())
{
    // The fields go inside the base window's content area, which supplies the toolbar around them.
    ui->setupUi(contenuto());
    motore().titoloErrori = didascalia();
    for (const char *n : {"mnuStampa", "mnuRitorno"})
        strumento(QLatin1String(n))->setVisible(false);
    strumento(QStringLiteral("mnuNuovo"))->setText(QStringLiteral("Salva e nuovo"));
    dichiaraChiave(ui->txtCod, ui->lblCod);
    dichiaraDescrizione(ui->txtDes, ui->lblDes);
    lega(ui->txtDes, QStringLiteral("descrizione"));
    ui->txtCod->setMaxLength(20);
    ui->txtCod->setToolTip(QStringLiteral("Inserire il codice della struttura (F4 per la lista)"));
    ui->txtDes->setToolTip(QStringLiteral("Inserire la descrizione della struttura"));
    comandoFinestra(QStringLiteral("mnuStrutturaCodici"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &r, const QString &t) {
                return r.F4StruttureCodici(t, Sessione::corrente().database().parametri());
            },
            fatto);
    });
    for (int i = 0; i < StrutturaCodici::NumeroElementi; ++i) {
        // Columns count from 1 and widgets from 0: txtLunghezza0 is tied to "Lunghezza1".
        const QString k = QString::number(i + 1);
        // Positions are computed from the lengths, so they are shown but not typed, and they are
        // tied to no column.
        posizione(i)->setEnabled(false);
        valori(i)->addItems(StrutturaCodici::valoriFissi());
        // Adding entries to an empty combo selects the first one; -1 leaves the element without a
        // value.
        valori(i)->setCurrentIndex(-1);
        valori(i)->setFocusPolicy(Qt::StrongFocus);
        lega(lunghezza(i), QStringLiteral("Lunghezza") + k, GestoreCampi::Filtro::SoloNumeri);
        lega(valori(i), QStringLiteral("Valori") + k);
        lega(descrizione(i), QStringLiteral("Descrizione") + k);
        lega(allineamento(i), QStringLiteral("Allineamento") + k);
        lega(riempimento(i), QStringLiteral("Riempimento") + k);
        lunghezza(i)->setMaxLength(2);
        descrizione(i)->setMaxLength(50);
        allineamento(i)->setMaxLength(1);
        riempimento(i)->setMaxLength(1);
        if (i == 0) {
            // Element 1 is the structure itself.
            for (QWidget *w : std::initializer_list<QWidget *>{lunghezza(0),
                                                               valori(0),
                                                               descrizione(0),
                                                               allineamento(0),
                                                               riempimento(0)})
                w->setEnabled(false);
            // Its contents come from ImpostaPrimoElemento, so it needs no checks on typed input.
            continue;
        }
        // A changed length moves every element after it, so the whole chain is worked out again.
        campi().allUscita(lunghezza(i), [this] { AggiornaElementi(); });
        campi().validazione(valori(i), [this, i] {
            const QString v = valori(i)->currentText().trimmed();
            valori(i)->setEditText(v);
            if (!StrutturaCodici::valoriAmmessi(v))
                return rifiuta(QStringLiteral("Valore non valido"));
            // Numeric elements get right-hand defaults only where the user left blanks: alignment
            // "D" and filler "0". Anything already typed is kept.
            if (StrutturaCodici::numerico(v)) {
                if (allineamento(i)->text().trimmed().isEmpty())
                    allineamento(i)->setText(QStringLiteral("D"));
                if (riempimento(i)->text().trimmed().isEmpty())
                    riempimento(i)->setText(QStringLiteral("0"));
            }
            return true;
        });
        // Lower case is accepted and converted, so "d" is stored as "D"; blank is valid too.
        campi().validazione(allineamento(i), [this, i] {
            const QString a = allineamento(i)->text().trimmed().toUpper();
            allineamento(i)->setText(a);
            if (a.isEmpty() || a == QLatin1String("D") || a == QLatin1String("S"))
                return true;
            return rifiuta(QStringLiteral("Valore non valido (ammessi solo D,S oppure campo vuoto)."));
        });
        campi().validazione(riempimento(i), [this, i] {
            const QString r = riempimento(i)->text().trimmed().toUpper();
            riempimento(i)->setText(r);
            // The test for empty comes first because at(0) needs at least one character. The rule
            // depends on the value chosen in the same row: "X" is refused for a numeric element
            // and accepted for others.
            if (!r.isEmpty() && StrutturaCodici::numerico(valori(i)->currentText().trimmed()) && !r.at(0).isDigit())
                return rifiuta(QStringLiteral(
                    "Per elementi di tipo @NUMERO oppure @PROGR sono ammessi solo valori di riempimento numerici."));
            return true;
        });
    }
    campi().allUscita(ui->txtCod, [this] { ImpostaPrimoElemento(); });
    campi().allUscita(ui->txtDes, [this] { ImpostaPrimoElemento(); });
    Azzera_Campi();
}

frmStrutturaCodici::~frmStrutturaCodici() = default;

// The accessors find a row's widgets by name, so the form must contain one for each index from 0
// to NumeroElementi - 1. findChild returns null for a missing name, and callers use the result
// without testing it.
QLineEdit *frmStrutturaCodici::posizione(int i) const
{
    return findChild<QLineEdit *>(QStringLiteral("txtPosizione%1").arg(i));
}
QLineEdit *frmStrutturaCodici::lunghezza(int i) const
{
    return findChild<QLineEdit *>(QStringLiteral("txtLunghezza%1").arg(i));
}
QComboBox *frmStrutturaCodici::valori(int i) const
{
    return findChild<QComboBox *>(QStringLiteral("cmbValori%1").arg(i));
}
QLineEdit *frmStrutturaCodici::descrizione(int i) const
{
    return findChild<QLineEdit *>(QStringLiteral("txtDescrizione%1").arg(i));
}
QLineEdit *frmStrutturaCodici::allineamento(int i) const
{
    return findChild<QLineEdit *>(QStringLiteral("txtAllineamento%1").arg(i));
}
QLineEdit *frmStrutturaCodici::riempimento(int i) const
{
    return findChild<QLineEdit *>(QStringLiteral("txtRiempimento%1").arg(i));
}

// Returns false so that a check can report and refuse in a single return statement.
bool frmStrutturaCodici::rifiuta(const QString &testo)
{
    avvisi().beep();
    mostraAvviso(testo, didascalia());
    return false;
}

QString frmStrutturaCodici::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il codice della struttura codice. (Premere F4 per la lista dei codici)");
}

QString frmStrutturaCodici::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la descrizione della struttura codice.");
}

// Copies the structure's code into element 0: "ABC" gives position 1, length 3 and value "ABC".
// With no code the whole row is blank, and its zero length then closes the rows below.
void frmStrutturaCodici::ImpostaPrimoElemento()
{
    const QString codice = ui->txtCod->text().trimmed();
    posizione(0)->setText(codice.isEmpty() ? QString() : QStringLiteral("1"));
    lunghezza(0)->setText(codice.isEmpty() ? QString() : QString::number(codice.size()));
    valori(0)->setEditText(codice);
    descrizione(0)->setText(codice.isEmpty() ? QString() : ui->txtDes->text().trimmed());
    allineamento(0)->clear();
    riempimento(0)->clear();
}

// Each position is 1 plus the lengths before it. Lengths 3 and 2 followed by a blank give
// positions 1, 4 and 6: the third row stays open for input, while the rows after it are cleared
// and greyed.
void frmStrutturaCodici::AggiornaElementi()
{
    ImpostaPrimoElemento();
    int pos = 1;
    bool finito = false;
    for (int i = 1; i < StrutturaCodici::NumeroElementi; ++i) {
        const int prima = int(NumNullToZero(lunghezza(i - 1)->text()));
        // Once a zero length is met, the flag stays set for the rest of the loop, so a gap in the
        // chain also empties the rows beyond it.
        finito = finito || prima == 0;
        pos += prima;
        QWidget *campiRiga[] = {lunghezza(i), descrizione(i), allineamento(i), riempimento(i), valori(i)};
        if (finito) {
            posizione(i)->clear();
            for (QLineEdit *e : {lunghezza(i), descrizione(i), allineamento(i), riempimento(i)})
                e->clear(); // the values text stays
            for (QWidget *w : campiRiga)
                ColoreControlloInattivo(w);
        } else {
            posizione(i)->setText(QString::number(pos));
            // Positions are shown in any state, but rows open for typing only while a record is
            // being edited.
            if (inStatoDati())
                for (QWidget *w : campiRiga)
                    ColoreControlloAttivo(w);
        }
        findChild<QLabel *>(QStringLiteral("lblElemento%1").arg(i))->setEnabled(!finito && inStatoDati());
    }
}

// After the base has cleared its fields, blanks the positions and the editable text of the value
// lists, then drops the change mark this may have set.
void frmStrutturaCodici::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    for (int i = 0; i < StrutturaCodici::NumeroElementi; ++i) {
        posizione(i)->clear();
        valori(i)->setEditText(QString());
    }
    azzeraVariato();
}

void frmStrutturaCodici::nuovoRecord()
{
    AggiornaElementi();
    azzeraVariato();
}

// Positions are not stored, so they are rebuilt from the loaded lengths; the change mark is reset
// last, after those writes.
void frmStrutturaCodici::dopoCaricamento(const QVariantMap &)
{
    AggiornaElementi();
    azzeraVariato();
}

bool frmStrutturaCodici::verificaObbligatori()
{
    // Enables the field before focusing it, since a disabled widget cannot take the focus.
    auto ferma = [this](const QString &testo, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(testo, didascalia());
        campo->setEnabled(true);
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (chiave().isEmpty())
        return ferma(QStringLiteral("Il codice è un campo obbligatorio."), ui->txtCod);
    if (ui->txtDes->text().trimmed().isEmpty())
        return ferma(QStringLiteral("La descrizione e' un campo obbligatorio."), ui->txtDes);
    // A save may come before the code or description field has been left; refreshing element 0
    // here makes the checks below use the current texts.
    ImpostaPrimoElemento();
    // A row without a length is unused and needs no description; the same goes for the allowed
    // values in the next loop.
    for (int i = 0; i < StrutturaCodici::NumeroElementi; ++i)
        if (NumNullToZero(lunghezza(i)->text()) > 0 && descrizione(i)->text().trimmed().isEmpty())
            return ferma(QStringLiteral("La descrizione dell'elemento è un campo obbligatorio."), descrizione(i));
    for (int i = 0; i < StrutturaCodici::NumeroElementi; ++i)
        if (NumNullToZero(lunghezza(i)->text()) > 0 && valori(i)->currentText().trimmed().isEmpty())
            return ferma(QStringLiteral("Il valore ammesso per l'elemento è un campo obbligatorio."), valori(i));
    int totale = 0;
    // Negative lengths count as zero, so they cannot hide an excess elsewhere.
    for (int i = 0; i < StrutturaCodici::NumeroElementi; ++i)
        totale += qMax(0, int(NumNullToZero(lunghezza(i)->text())));
    const int massimo = Sessione::corrente().azienda.LunghezzaCodiceArticolo;
    // The limit itself is allowed: with a maximum of 8, lengths 3, 2 and 3 pass, while 3, 2 and 4
    // bring up the question. Only an explicit yes lets the save go on.
    if (totale > massimo) {
        avvisi().beep();
        return avvisi().domanda(QStringLiteral(
                                    "Il codice ha una lunghezza di %1 caratteri quindi supera la lunghezza "
                                    "massima impostata per i codici articolo (%2 caratteri).\nVuoi proseguire "
                                    "ugualmente con il salvataggio?")
                                    .arg(totale)
                                    .arg(massimo),
                                didascalia(),
                                Avvisi::Pulsanti::SiNo,
                                Avvisi::Icona::Domanda,
                                Avvisi::Risposta::No)
               == Avvisi::Risposta::Si;
    }
    return true;
}
