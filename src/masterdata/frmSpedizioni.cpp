/*
 * Edits four kinds of transport records in one window, telling them apart by a one-letter type
 * that forms part of the key. The checked option is the source of that type, and impostaTipo()
 * carries it to the engine, the title, the carrier list and the code lookup. The base class drives
 * the record cycle and calls back here: the options are open while a key is being entered and
 * locked once a row is loaded or a new one begun.
 */
#include "masterdata/frmSpedizioni.h"
#include "ui_frmSpedizioni.h"

#include "masterdata/ui/Registri.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"

#include <QAction>
#include <QTimer>

namespace {

struct Tipo
{
    const char *lettera;
    const char *didascalia;
};

// The letters here must agree with those in opzione() and TipoSped(); a further type needs an
// entry in all three and an option of its own.
const Tipo tipi[] = {{"A", "Aspetto esteriore dei beni"},
                     {"C", "Causali di trasporto"},
                     {"M", "Mezzi di trasporto"},
                     {"P", "Tipi di porto"}};

} // namespace

frmSpedizioni::frmSpedizioni(QWidget *parent)
    : frmRegistroBase(QStringLiteral("frmSpedizioni"),
                      QStringLiteral("Aspetto esteriore dei beni"),
                      Registri::regole(Registri::Spedizioni, StampaRegistri::spedizioni),
                      parent)
    , ui(std::make_unique<Ui::frmSpedizioni>())
{
    ui->setupUi(contenuto());
    ui->cmbMezzo->addItems({QStringLiteral("Cedente"), QStringLiteral("Cessionario"), QStringLiteral("Vettore")});
    dichiaraChiave(ui->txtCod, ui->lblCod);
    dichiaraDescrizione(ui->txtDes, ui->lblDes);
    campi().aggiungi(ui->txtCod, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    lega(ui->txtDes, QStringLiteral("Descrizione"));
    lega(ui->cmbMezzo, QStringLiteral("Mezzo di trasporto"));
    for (QRadioButton *o : {ui->optAspetto, ui->optCausale, ui->optMezzo, ui->optPorto}) {
        // The type is chosen while the code is still empty: choosing it leaves the focus there.
        o->setFocusPolicy(Qt::NoFocus);
        // A change of type toggles two buttons, one off and one on; only the one turned on acts.
        // The focus moves only in a visible window, so the constructor's own selection does not
        // claim it.
        connect(o, &QRadioButton::toggled, this, [this, o](bool on) {
            if (!on)
                return;
            impostaTipo(TipoSped());
            if (campoChiave()->isEnabled() && isVisible())
                campoChiave()->setFocus(Qt::OtherFocusReason);
        });
    }
    ui->optAspetto->setChecked(true);
    // Called outright because setChecked() emits nothing when the form already has that option
    // checked, and the engine would then be left without a type.
    impostaTipo(QStringLiteral("A"));
    Azzera_Campi();
}

frmSpedizioni::~frmSpedizioni() = default;

QRadioButton *frmSpedizioni::opzione(const QString &tipo) const
{
    if (tipo == QLatin1String("C"))
        return ui->optCausale;
    if (tipo == QLatin1String("M"))
        return ui->optMezzo;
    if (tipo == QLatin1String("P"))
        return ui->optPorto;
    return ui->optAspetto;
}

// The inverse of opzione(): "A" is also the answer when no option is checked.
QString frmSpedizioni::TipoSped() const
{
    if (ui->optCausale->isChecked())
        return QStringLiteral("C");
    if (ui->optPorto->isChecked())
        return QStringLiteral("P");
    if (ui->optMezzo->isChecked())
        return QStringLiteral("M");
    return QStringLiteral("A");
}

void frmSpedizioni::impostaTipo(const QString &tipo)
{
    // Checking a new option fires its toggled handler, which calls this method once more with the
    // same letter. That inner call finds the option already checked, so no further signal comes
    // and the nesting stops there; the steps below then run twice with equal values.
    opzione(tipo)->setChecked(true);
    motore().impostaAltreChiavi({tipo});
    for (const Tipo &t : tipi)
        if (tipo == QLatin1String(t.lettera))
            setWindowTitle(QString::fromUtf8(t.didascalia));
    motore().titoloErrori = windowTitle();
    const bool mezzo = tipo == QLatin1String("M");
    ui->cmbMezzo->setVisible(mezzo);
    ui->lblMezzo->setVisible(mezzo);
    // The resize waits for the event loop, so the layout can first take in the carrier list being
    // shown or hidden.
    if (isVisible()) // the carrier list takes its room
        QTimer::singleShot(0, this, [this] { MostraContenutoIntero(this); });
    // The F4 list holds the codes of the chosen type.
    ricercaChiave(Registri::ricerca(Registri::Spedizioni, tipo));
}

QString frmSpedizioni::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il codice da inserire o da visualizzare. (Premere F4 per la lista dei codici) "
                          "(Premere F3 per avere una nuova maschera)");
}

void frmSpedizioni::dopoStatoChiave()
{
    // The type is chosen in key entry, with the code.
    ui->FrameTR->setEnabled(true);
    for (QRadioButton *o : {ui->optAspetto, ui->optCausale, ui->optMezzo, ui->optPorto})
        o->setEnabled(true);
    ColoraControlliAttivi(ui->cmbMezzo);
    ui->cmbMezzo->setCurrentIndex(0);
}

void frmSpedizioni::bloccaTipo()
{
    // The type of a shown row cannot change.
    for (QRadioButton *o : {ui->optAspetto, ui->optCausale, ui->optMezzo, ui->optPorto})
        o->setEnabled(false);
}

// The stored type is trimmed before use: "M " would match none of the single letters, and the
// window would fall back to the first option.
void frmSpedizioni::dopoCaricamento(const QVariantMap &riga)
{
    // A move may reach another type: the window follows it.
    impostaTipo(riga.value(QStringLiteral("Tipo record")).toString().trimmed());
    bloccaTipo();
}

void frmSpedizioni::nuovoRecord()
{
    // From here the chosen type belongs to the key of the new record, which starts out as
    // unchanged.
    bloccaTipo();
    azzeraVariato();
}
