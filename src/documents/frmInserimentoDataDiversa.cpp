/*
 * Asks for the date from which due dates are counted and passes it through one session field,
 * `DataInizioScadenzeDiversa`. `chiedi()` empties that field, runs the dialog and reads the field
 * back; `Ok()` is the only place here that fills it. An invalid date in the field therefore means
 * that nothing was confirmed.
 */
#include "documents/frmInserimentoDataDiversa.h"
#include "ui_frmInserimentoDataDiversa.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"

#include <QPushButton>

frmInserimentoDataDiversa::frmInserimentoDataDiversa(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmInserimentoDataDiversa>())
{
    ui->setupUi(this);
    m_campi->aggiungi(ui->txtDataDiversa, GestoreCampi::Aspetto::Proprio);
    // Today's date is proposed only when the box holds no valid date, so returning to the field
    // does not overwrite a date already typed.
    m_campi->alFocus(ui->txtDataDiversa, [this] {
        if (!ui->txtDataDiversa->data().isValid())
            ui->txtDataDiversa->setText(TestoData(QDate::currentDate()));
    });
    m_campi->validazione(ui->txtDataDiversa, [this] { return VerificaDataCampo(ui->txtDataDiversa); });
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    suInvio([this] { Ok(); });
    CentraForm(this);
}

frmInserimentoDataDiversa::~frmInserimentoDataDiversa() = default;

void frmInserimentoDataDiversa::Ok()
{
    const QDate d = ui->txtDataDiversa->data();
    if (!d.isValid()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
        ui->txtDataDiversa->setFocus(Qt::OtherFocusReason);
        ui->txtDataDiversa->casella()->selectAll();
        return;
    }
    // Stored before accept(), because `chiedi()` reads the session field as soon as exec()
    // returns.
    Sessione::corrente().consegna.DataInizioScadenzeDiversa = d;
    accept();
}

QDate frmInserimentoDataDiversa::chiedi(QWidget *padre,
                                        const QDate &dataDocumento,
                                        bool senzaDomande,
                                        QStringList *registro)
{
    QDate &data = Sessione::corrente().consegna.DataInizioScadenzeDiversa;
    // A date left by an earlier document is never taken for this one.
    data = {};
    if (senzaDomande) {
        if (registro)
            *registro << QStringLiteral("Data diversa di inizio calcolo scadenze non richiesta: usata la data del "
                                        "documento ")
                             + TestoData(dataDocumento);
        // The session field stays empty on this path: the caller gets the document date only as
        // the return value.
        return dataDocumento;
    }
    avvisi().cursoreAttesa(false);
    frmInserimentoDataDiversa dialogo(padre);
    dialogo.exec();
    // The result of exec() is not needed. With a document of 10 March, confirming 31 March returns
    // 31 March; closing the dialog leaves the field invalid and returns 10 March.
    return data.isValid() ? data : dataDocumento;
}
