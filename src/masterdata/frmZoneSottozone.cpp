/*
 * Edits two kinds of row, a zone's and a subzone's, through one engine whose second key part tells
 * them apart: empty means the zone's own row. The zone is loaded first, then the focus moves to
 * the subzone code, and entering the subzone's description sets the second key part and loads that
 * row. Notes and free fields are shared by both levels, while the description has a box for each.
 * Code that loads, shows or reads a row must therefore set the second key part beforehand.
 */
#include "masterdata/frmZoneSottozone.h"
#include "ui_frmZoneSottozone.h"

#include "masterdata/ui/Registri.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "masterdata/AnagraficaDueLivelli.h"

#include <QAction>
#include <QTimer>

frmZoneSottozone::frmZoneSottozone(QWidget *parent)
    : frmRegistroBase(QStringLiteral("frmZoneSottozone"),
                      QStringLiteral("Zone/Sottozone"),
                      Registri::regole(Registri::Zone, StampaRegistri::zone),
                      parent)
    , ui(std::make_unique<Ui::frmZoneSottozone>())
{
    ui->setupUi(contenuto());
    dichiaraChiave(ui->txtCodiceZona, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizioneZona, nullptr);
    ui->txtCodiceSottozona->setMaxLength(motore().larghezza(QStringLiteral("Codice Sottozona")));
    ui->txtDescrizioneSottozona->setMaxLength(motore().larghezza(QStringLiteral("Descrizione")));
    lega(ui->txtNote1, QStringLiteral("Note 1"));
    lega(ui->txtNote2, QStringLiteral("Note 2"));
    lega(ui->txtLibero0, QStringLiteral("Libero 1"));
    lega(ui->txtLibero1, QStringLiteral("Libero 2"));
    osserva(ui->txtDescrizioneSottozona);
    campi().aggiungi(ui->txtCodiceSottozona);
    campi().aggiungi(ui->txtDescrizioneSottozona);

    // The subzone: typing its code locks the zone's description; entering its description
    // (re)reads the subzone's row.
    campi().alFocus(ui->txtCodiceSottozona, [this] { ColoraControlliInattivi(ui->txtDescrizioneZona); });
    // Only tidies the code, and never refuses it: " a1 " becomes "A1".
    campi().validazione(ui->txtCodiceSottozona, [this] {
        ui->txtCodiceSottozona->setText(ui->txtCodiceSottozona->text().trimmed().toUpper());
        return true;
    });
    campi().alFocus(ui->txtDescrizioneSottozona, [this] {
        if (ui->txtCodiceSottozona->text().trimmed().isEmpty()) {
            avvisi().beep();
            // The move waits for the event loop, because changing the focus inside a focus handler
            // would interfere with the change still under way.
            QTimer::singleShot(0, this, [this] { ui->txtCodiceSottozona->setFocus(Qt::OtherFocusReason); });
            return;
        }
        Localizza_Sottozona();
        stato(QStringLiteral(" Digitare la Descrizione del sottozona"));
    });
    for (QLineEdit *nota : {ui->txtNote1, ui->txtNote2})
        campi().alFocus(nota, [this] { SetCampiZona(); });
    for (const char *n : {"mnuPrecedente", "mnuSuccessivo"})
        strumento(QLatin1String(n))->setVisible(false);
    Azzera_Campi();
}

frmZoneSottozone::~frmZoneSottozone() = default;

// The cast is unchecked. It holds because Registri::motore builds an AnagraficaDueLivelli for
// Registri::Zone; another engine type there would make this undefined behaviour.
AnagraficaDueLivelli &frmZoneSottozone::zone() const
{
    return static_cast<AnagraficaDueLivelli &>(motore());
}

// Asks the engine, not the text box: a code just typed does not count until Localizza_Sottozona
// has passed it on. An empty key list gives an empty string, hence a zone.
bool frmZoneSottozone::inSottozona() const
{
    return !motore().altreChiavi().value(0).trimmed().isEmpty();
}

void frmZoneSottozone::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    ui->txtCodiceSottozona->clear();
    ui->txtDescrizioneSottozona->clear();
    motore().impostaAltreChiavi({QString()});
}

QString frmZoneSottozone::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il codice zona da inserire o da visualizzare.");
}

// Back at the zone code, the subzone of the previous record must not stay in the key, or the next
// load would look for a subzone row.
void frmZoneSottozone::dopoStatoChiave()
{
    motore().impostaAltreChiavi({QString()});
}

void frmZoneSottozone::dopoCaricamento(const QVariantMap &)
{
    // A subzone's row has just been loaded, so there is no further level to open.
    if (inSottozona())
        return;
    // A known zone goes on to its subzones.
    ColoraControlliAttivi(ui->txtCodiceSottozona);
    ColoraControlliAttivi(ui->txtDescrizioneSottozona);
    QTimer::singleShot(0, this, [this] { ui->txtCodiceSottozona->setFocus(Qt::OtherFocusReason); });
}

void frmZoneSottozone::nuovoRecord()
{
    if (inSottozona()) {
        // These boxes may still show the zone's values, which would otherwise be saved as the new
        // subzone's.
        for (QLineEdit *e : {ui->txtNote1, ui->txtNote2, ui->txtLibero0, ui->txtLibero1})
            e->clear();
    } else {
        // A new zone has no subzones yet: they come after it is saved.
        ColoraControlliInattivi(ui->txtCodiceSottozona);
        ColoraControlliInattivi(ui->txtDescrizioneSottozona);
    }
    // The clearing above is not an edit by the user, so the record starts as unchanged.
    azzeraVariato();
}

void frmZoneSottozone::Localizza_Sottozona()
{
    ColoraControlliInattivi(ui->txtCodiceSottozona);
    // Must come before caricaRecord: the key selects the row, and mostraSpeciali and
    // dopoCaricamento use it to tell which level they are handling.
    motore().impostaAltreChiavi({ui->txtCodiceSottozona->text().trimmed().toUpper()});
    caricaRecord();
}

void frmZoneSottozone::SetCampiZona()
{
    // Tests the box rather than the engine; with a code typed, the notes stay with the subzone.
    if (!ui->txtCodiceSottozona->text().trimmed().isEmpty())
        return;
    // Notes without a subzone belong to the zone's own row.
    ColoraControlliInattivi(ui->txtCodiceSottozona, true);
    ColoraControlliInattivi(ui->txtDescrizioneSottozona, true);
    ColoraControlliAttivi(ui->txtDescrizioneZona);
    // From here on leggiSpeciali takes the description from the zone's box.
    motore().impostaAltreChiavi({QString()});
}

// Both levels keep their text in the same column, so the level picks the box. mostraSpeciali must
// make the same choice, or one level's description would be saved over the other's.
void frmZoneSottozone::leggiSpeciali(QVariantMap &v) const
{
    v.insert(QStringLiteral("Descrizione"),
             (inSottozona() ? ui->txtDescrizioneSottozona : ui->txtDescrizioneZona)->text().trimmed());
}

void frmZoneSottozone::mostraSpeciali(const QVariantMap &riga)
{
    (inSottozona() ? ui->txtDescrizioneSottozona : ui->txtDescrizioneZona)
        ->setText(riga.value(QStringLiteral("Descrizione")).toString().trimmed());
}

// A subzone can go at once; a zone only when it has no subzones, which would be left without their
// parent.
bool frmZoneSottozone::verificaCancellazione()
{
    if (inSottozona() || !zone().haFigli(chiave()))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Non e' possibile cancellare un zona con sottozone!"), didascalia());
    return false;
}

void frmZoneSottozone::F4Chiave()
{
    LostFocus_Campo(campoChiave());
    Registri::ricerca(Registri::Zone)(campoChiave(), [this] {
        // The answer is the zone code and, from the fourth character, a subzone code.
        const QString r = campoChiave()->text();
        // With "01 A05" the zone is "01" and the subzone "A05"; the character between them is
        // skipped. With "01" alone the subzone is empty and the zone's description keeps the
        // focus.
        const QString sottozona = r.mid(3, 3).trimmed();
        window()->activateWindow();
        campoChiave()->setText(r.left(2).trimmed());
        if (campoChiave()->text().isEmpty()) {
            campoChiave()->setFocus(Qt::OtherFocusReason);
            return;
        }
        campoChiave()->setFocus(Qt::OtherFocusReason);
        campi().spostaFocus(ui->txtDescrizioneZona);
        if (sottozona.isEmpty())
            return;
        // The code has to be in its box before the focus moves on: the focus handler of the
        // description beeps and turns back when it is empty, and otherwise loads the row.
        ui->txtCodiceSottozona->setText(sottozona);
        ColoraControlliAttivi(ui->txtDescrizioneSottozona);
        campi().spostaFocus(ui->txtDescrizioneSottozona);
    });
}
