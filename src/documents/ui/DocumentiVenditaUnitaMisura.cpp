// The second unit of measure on the document window's rows: the unit list of an item with two
// units and the row quantity shown in the other unit.
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "core/Formattazione.h"
#include "documents/DocumentoVendita.h"
#include "rules/UnitaMisuraRiga.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>

void frmDocumentiVendita::preparaUnitaMisura()
{
    QComboBox *lista = ui->lstUnitaMisura;
    lista->hide();
    // Closed, the list takes the unit field's place and shows the unit; open, the whole lines.
    lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lista->setMinimumContentsLength(3);
    lista->setMaximumWidth(ui->txtUnitaMisura->maximumWidth() + 30);
    // The lines are columns of fixed width: the open list shows them aligned and whole.
    lista->view()->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lista->view()->setMinimumWidth(QFontMetrics(QFontDatabase::systemFont(QFontDatabase::FixedFont))
                                       .horizontalAdvance(QString(74, QLatin1Char('0'))));
    // The user's choice only: the window fills the list itself.
    connect(lista, &QComboBox::activated, this, [this](int i) {
        if (i >= 0)
            lstUnitaMisura_Click();
    });
    ui->txtQuantità2UM->clear();
    ui->lblQuantità2UM->clear();
}

void frmDocumentiVendita::proponiUnitaMisura(const RigaDocumento &r, const QString &unita2, double moltiplicatore2)
{
    if (unita2.trimmed().isEmpty() || r.descrittiva()) {
        nascondiListaUnita();
        return;
    }
    const UnitaArticolo u{r.unitaMisura, unita2, moltiplicatore2};
    ui->lstUnitaMisura->clear();
    ui->lstUnitaMisura->addItems(LineeUnitaMisura(u, r.prezzo.toDouble(), r.pesoNetto, r.pesoLordo, r.volume));
    ui->lstUnitaMisura->setCurrentIndex(0);
    ui->txtUnitaMisura->hide();
    ui->lstUnitaMisura->show();
}

void frmDocumentiVendita::nascondiListaUnita()
{
    if (ui->lstUnitaMisura->isHidden() && ui->lstUnitaMisura->count() == 0)
        return;
    ui->lstUnitaMisura->clear();
    ui->lstUnitaMisura->hide();
    ui->txtUnitaMisura->show();
}

// The chosen line gives the row its unit, multiplier, price, weights and volume.
void frmDocumentiVendita::lstUnitaMisura_Click()
{
    const LineaUnitaMisura l = LeggiLineaUnitaMisura(ui->lstUnitaMisura->currentText());
    m_rigaInCorso = rigaDaCampi();
    m_rigaInCorso.moltiplicatore = l.moltiplicatore;
    m_rigaInCorso.pesoNetto = l.pesoNetto;
    m_rigaInCorso.pesoLordo = l.pesoLordo;
    m_rigaInCorso.volume = l.volume;
    ui->txtUnitaMisura->setText(l.unita);
    ui->txtPrezzoUnitario->setText(FormattaImporto(Valuta::daDouble(l.prezzo), m_doc->documento().testata.valuta, true));
    aggiornaImportoRiga(false);
    AggiornaQuantita2UM();
}

void frmDocumentiVendita::AggiornaQuantita2UM()
{
    const QString codice = ui->txtCodiceArticolo->text().trimmed();
    Quantita2UM q;
    if (!codice.isEmpty())
        q = CalcolaQuantita2UM(LeggiUnitaArticolo(m_db, codice),
                               ui->txtUnitaMisura->text(),
                               MyCdbl(ui->txtQuantita->Text()));
    ui->txtQuantità2UM->setText(q.quantita);
    ui->lblQuantità2UM->setText(q.unita);
}
