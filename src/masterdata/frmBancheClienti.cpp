/*
 * Edits customer banks and their agencies on one screen, with the engine's second key as the
 * switch between the two levels: blank means the bank's own row, filled means an agency of it.
 * Focus drives the work. Once a known bank is loaded the cursor goes to the agency code, and
 * entering the agency description calls Localizza_Agenzia(), which sets the second key and loads
 * again. The methods that read, show and delete a row ask inAgenzia() which level they are on, so
 * the second key has to be right before any of them runs.
 */
#include "masterdata/frmBancheClienti.h"
#include "ui_frmBancheClienti.h"

#include "masterdata/ui/Registri.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/RegistroFinestre.h"
#include "masterdata/AnagraficaDueLivelli.h"

#include <QAction>
#include <QDesktopServices>
#include <QIcon>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {

const QString Titolo = QStringLiteral("BANCHE CLIENTI");

// Gives bank, agency, ABI and CAB codes the one shape that the bank register uses, so that codes
// typed in different fields can be compared and stored alike.
QString cinqueCifre(const QString &t)
{
    return Registri::formattaCodice(Registri::Banche, t);
}

} // namespace

frmBancheClienti::frmBancheClienti(QWidget *parent)
    : frmRegistroBase(QStringLiteral("frmBancheClienti"),
                      QStringLiteral("Banche clienti"),
                      Registri::regole(Registri::Banche),
                      parent)
    , ui(std::make_unique<Ui::frmBancheClienti>())
{
    ui->setupUi(contenuto());
    dichiaraChiave(ui->txtCodiceBanca, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizioneBanca, nullptr);
    campi().aggiungi(ui->txtCodiceBanca, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // The longest text a field accepts is the width of its column, so nothing longer than the
    // column can be typed.
    const auto limite = [this](QLineEdit *e, const char *colonna) {
        e->setMaxLength(motore().larghezza(QLatin1String(colonna)));
    };
    limite(ui->txtCodiceAgenzia, "Codice Agenzia");
    limite(ui->txtDescrizioneBanca, "descrizione");
    // Bank and agency descriptions share one column, because both levels are rows of the same
    // table.
    limite(ui->txtDescrizioneAgenzia, "descrizione");
    limite(ui->txtABI, "Codice ABI");
    limite(ui->txtCAB, "Codice CAB");
    for (QLineEdit *e : {ui->txtCodiceAgenzia, ui->txtABI, ui->txtCAB})
        campi().aggiungi(e, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    campi().aggiungi(ui->txtDescrizioneAgenzia);
    // These three are bound straight to a column. The codes and descriptions go through
    // leggiSpeciali() and mostraSpeciali() instead, because what they hold depends on the level.
    lega(ui->txtCodiceBic, QStringLiteral("Codice BIC"));
    lega(ui->txtLibero0, QStringLiteral("Libero 1"));
    lega(ui->txtLibero1, QStringLiteral("Libero 2"));
    // ABI and CAB alone are no change to ask about.
    osserva(ui->txtDescrizioneAgenzia);

    // Going back to the agency code closes the bank description and the agency details until an
    // agency has been located. The ABI is left out because both levels have one.
    campi().alFocus(ui->txtCodiceAgenzia, [this] {
        for (QWidget *w : {static_cast<QWidget *>(ui->txtDescrizioneBanca),
                           static_cast<QWidget *>(ui->txtCAB),
                           static_cast<QWidget *>(ui->txtCodiceBic),
                           static_cast<QWidget *>(ui->txtLibero0),
                           static_cast<QWidget *>(ui->txtLibero1)})
            ColoraControlliInattivi(w);
    });
    campi().alFocus(ui->txtDescrizioneAgenzia, [this] {
        // An empty field, text that is not a number and 00000 all convert to 0 and are refused,
        // while 00012 gives 12 and goes on. The focus is sent back through a zero timer, so that
        // it moves after the current focus event has ended.
        if (ui->txtCodiceAgenzia->text().toLongLong() == 0) {
            avvisi().beep();
            QTimer::singleShot(0, this, [this] { ui->txtCodiceAgenzia->setFocus(Qt::OtherFocusReason); });
            return;
        }
        Localizza_Agenzia();
        stato(QStringLiteral(" Digitare la descrizione dell'agenzia"));
    });
    // ABI with no agency: the bank's own row is being edited.
    campi().alFocus(ui->txtABI, [this] {
        // Passing true also blanks the second key, so leggiSpeciali() then builds the bank's row
        // and not that of the agency last shown.
        if (ui->txtCodiceAgenzia->text().trimmed().isEmpty())
            chiudiAgenzia(true);
    });
    didascalieLibere(QStringLiteral("Libero "), {ui->lblLibero0, ui->lblLibero1}, QStringLiteral(" Banche clienti"));
    for (const char *n : {"mnuPrecedente", "mnuSuccessivo"})
        strumento(QLatin1String(n))->setVisible(false);
    // The toolbar is looked up by its object name; if it is not found, the form works without the
    // web command.
    if (auto *barra = findChild<QToolBar *>(QStringLiteral("acbControlli"))) {
        QAction *web = barra->addAction(QStringLiteral("Ricerca sul &Web"));
        web->setObjectName(QStringLiteral("mnuWeb"));
        web->setIcon(QIcon::fromTheme(QStringLiteral("applications-internet")));
        connect(web, &QAction::triggered, this, [this] { ApriRicercaWeb(); });
    }
    strumento(QStringLiteral("mnuStampa"))->setVisible(true); // the bank list window prints
    Azzera_Campi();
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
frmBancheClienti::~frmBancheClienti() = default;

// The cast is not checked at run time: it relies on the rules given to the base constructor
// producing a two-level engine.
AnagraficaDueLivelli &frmBancheClienti::banche() const
{
    return static_cast<AnagraficaDueLivelli &>(motore());
}

// value(0) gives an empty string when the list has no entry, so a missing second key and a blank
// one both mean the bank level.
bool frmBancheClienti::inAgenzia() const
{
    return !motore().altreChiavi().value(0).trimmed().isEmpty();
}

void frmBancheClienti::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    for (QLineEdit *e :
         {ui->txtDescrizioneBanca, ui->txtCodiceAgenzia, ui->txtDescrizioneAgenzia, ui->txtABI, ui->txtCAB})
        e->clear();
    // Without this the form would be empty but still on the agency level, and the next read or
    // save would be taken for an agency.
    motore().impostaAltreChiavi({QString()});
}

QString frmBancheClienti::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il codice banca da inserire o da visualizzare.(Premere F4 per la lista dei "
                          "codici) (Premere F3 per inserire una nuova banca)");
}

void frmBancheClienti::dopoStatoChiave()
{
    motore().impostaAltreChiavi({QString()});
}

// Closes the agency part of the screen. With svuota true it also returns to the bank level,
// opening the bank description and blanking the second key; nuovoRecord() passes false because
// there the second key is already blank.
void frmBancheClienti::chiudiAgenzia(bool svuota)
{
    for (QWidget *w : {static_cast<QWidget *>(ui->txtCodiceAgenzia),
                       static_cast<QWidget *>(ui->txtDescrizioneAgenzia),
                       static_cast<QWidget *>(ui->txtCAB),
                       static_cast<QWidget *>(ui->txtCodiceBic),
                       static_cast<QWidget *>(ui->txtLibero0),
                       static_cast<QWidget *>(ui->txtLibero1)})
        ColoraControlliInattivi(w, svuota);
    if (svuota) {
        ColoraControlliAttivi(ui->txtDescrizioneBanca);
        motore().impostaAltreChiavi({QString()});
    }
}

void frmBancheClienti::nuovoRecord()
{
    if (inAgenzia()) {
        ui->txtCAB->setText(ui->txtCodiceAgenzia->text()); // a new agency's CAB is its own code
    } else {
        // A new bank: its ABI is its own code, and agencies come once it is saved.
        ui->txtABI->setText(chiave());
        chiudiAgenzia(false);
    }
    // The empty row opens the fields of the current level without sending the cursor to the agency
    // code, which happens only for a bank that was found.
    dopoCaricamento({});
    // Comes last, so that the codes filled in above do not count as changes made by the user.
    azzeraVariato();
}

void frmBancheClienti::dopoCaricamento(const QVariantMap &riga)
{
    ColoraControlliAttivi(ui->txtABI);
    // On an agency all the details open and the method ends here; the jump to the agency code
    // below is for the bank level only.
    if (inAgenzia()) {
        for (QLineEdit *e : {ui->txtABI, ui->txtCAB, ui->txtCodiceBic, ui->txtLibero0, ui->txtLibero1})
            ColoraControlliAttivi(e);
        return;
    }
    if (!riga.isEmpty()) // a known bank goes on to its agencies
        QTimer::singleShot(0, this, [this] { ui->txtCodiceAgenzia->setFocus(Qt::OtherFocusReason); });
}

// Loads the agency whose code is on the screen. The order matters: the code is formatted first,
// the second key is taken from the formatted text, and only then is the row loaded, so
// mostraSpeciali() already finds itself on the agency level.
void frmBancheClienti::Localizza_Agenzia()
{
    ui->txtCodiceAgenzia->setText(cinqueCifre(ui->txtCodiceAgenzia->text()));
    ColoraControlliInattivi(ui->txtCodiceAgenzia);
    motore().impostaAltreChiavi({ui->txtCodiceAgenzia->text()});
    caricaRecord();
}

void frmBancheClienti::leggiSpeciali(QVariantMap &v) const
{
    const bool agenzia = inAgenzia();
    v.insert(QStringLiteral("descrizione"),
             (agenzia ? ui->txtDescrizioneAgenzia : ui->txtDescrizioneBanca)->text().trimmed());
    const QString abi = ui->txtABI->text().trimmed();
    // A blank ABI takes the bank code: bank 01234 saved without one gets ABI 01234. In the same
    // way a blank CAB on agency 00567 becomes 00567, while the bank's own row has an empty CAB.
    v.insert(QStringLiteral("Codice ABI"), cinqueCifre(abi.isEmpty() ? chiave() : abi));
    const QString cab = ui->txtCAB->text().trimmed();
    v.insert(QStringLiteral("Codice CAB"),
             agenzia ? cinqueCifre(cab.isEmpty() ? ui->txtCodiceAgenzia->text() : cab) : QString());
    if (!agenzia) // the bank's own row keeps only its description and ABI
        for (const char *c : {"Codice BIC", "Libero 1", "Libero 2"})
            v.insert(QLatin1String(c), QString());
}

// Puts the shared description column into the field of the current level. The CAB is shown for an
// agency only, since leggiSpeciali() stores none for a bank.
void frmBancheClienti::mostraSpeciali(const QVariantMap &riga)
{
    const QString des = riga.value(QStringLiteral("descrizione")).toString().trimmed();
    (inAgenzia() ? ui->txtDescrizioneAgenzia : ui->txtDescrizioneBanca)->setText(des);
    ui->txtABI->setText(riga.value(QStringLiteral("Codice ABI")).toString().trimmed());
    if (inAgenzia())
        ui->txtCAB->setText(riga.value(QStringLiteral("Codice CAB")).toString().trimmed());
}

bool frmBancheClienti::verificaObbligatori()
{
    return verificaRichiesti(regole().richiesti, Titolo);
}

bool frmBancheClienti::verificaCancellazione()
{
    // An agency can always be deleted; a bank only when it has no agencies left, which would
    // otherwise remain without their bank.
    if (inAgenzia() || !banche().haFigli(chiave()))
        return true;
    avvisi().beep();
    mostraErrore(QStringLiteral("Non e' possibile cancellare una banca con agenzie codificate!"),
                 QStringLiteral("BANCHE CLIENTI - Cancellazione"));
    return false;
}

void frmBancheClienti::F4Chiave()
{
    LostFocus_Campo(campoChiave());
    campoChiave()->setText(cinqueCifre(campoChiave()->text()));
    Registri::ricerca(Registri::Banche)(campoChiave(), [this] {
        // The answer is the bank code, a blank and the agency code.
        const QString r = campoChiave()->text();
        // With the answer "01234 00567" the first five characters give bank 01234 and the five
        // from position 6 give agency 00567. An answer with the bank alone yields an empty agency.
        // Both parts come from the copy in r, because the field itself is overwritten below.
        const QString agenzia = r.mid(6, 5).trimmed();
        window()->activateWindow();
        campoChiave()->setText(r.left(5).trimmed());
        campoChiave()->setFocus(Qt::OtherFocusReason);
        if (campoChiave()->text().isEmpty())
            return;
        // The bank step comes first, then the agency code is filled in and the focus goes to the
        // agency description, whose focus handler runs Localizza_Agenzia(). Setting the code alone
        // would load nothing.
        campi().spostaFocus(ui->txtDescrizioneBanca);
        if (agenzia.isEmpty())
            return;
        ui->txtCodiceAgenzia->setText(agenzia);
        ColoraControlliAttivi(ui->txtDescrizioneAgenzia);
        campi().spostaFocus(ui->txtDescrizioneAgenzia);
    });
}

QString frmBancheClienti::indirizzoRicercaWeb()
{
    const QString impostato = LeggiRiferimento(QStringLiteral("Link sito abi cab")).trimmed();
    return impostato.isEmpty() ? QStringLiteral("https://www.bancaditalia.it/compiti/vigilanza/albi-elenchi/index.html")
                               : impostato;
}

void frmBancheClienti::ApriRicercaWeb()
{
    // The desktop's handler opens it: the address is never run as a command.
    QDesktopServices::openUrl(QUrl::fromUserInput(indirizzoRicercaWeb()));
}

void frmBancheClienti::Stampa()
{
    // The bank list window chooses the range and prints.
    if (QWidget *w = RegistroFinestre::crea(QStringLiteral("frmStampaBanche"))) {
        // show() returns at once, so it is the modality that keeps this form blocked while the
        // list window is open.
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
    }
}
