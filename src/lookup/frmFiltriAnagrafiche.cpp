#include "lookup/frmFiltriAnagrafiche.h"

#include "lookup/ModRicerca.h"
#include "controls/ui/GestoreCampi.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/ControlliRicerca.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A code of digits other than 0 becomes six zero-padded digits; anything else empties it.
QString codiceSeiCifre(const QString &testo)
{
    const Valuta v = CurNullToZero(testo);
    if (v.zero() || Ricerche::contieneNonCifre(testo.trimmed()))
        return {};
    return QStringLiteral("%1").arg(v.grezzo() / Valuta::Scala, 6, 10, QLatin1Char('0'));
}

} // namespace

frmFiltriAnagrafiche::frmFiltriAnagrafiche(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFiltriAnagrafiche"));
    setWindowTitle(QStringLiteral("Filtri anagrafiche"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *form = new QFormLayout;
    const auto campo = [&](QLineEdit *&e, const char *nome, const QString &etichetta, int lunghezza) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(lunghezza);
        form->addRow(etichetta, e);
    };
    campo(txtCodice, "txtCodice", QStringLiteral("Codice"), 6);
    campo(txtRagioneSociale, "txtRagioneSociale", QStringLiteral("Rag. Sociale"), 40);
    campo(txtPI, "txtPI", QStringLiteral("Partita IVA"), 11);
    campo(txtTelefono, "txtTelefono", QStringLiteral("Telefono"), 11);
    campo(txtFax, "txtFax", QStringLiteral("Fax"), 11);
    campo(txtCellulare, "txtCellulare", QStringLiteral("Cellulare"), 11);
    campo(txtContatto, "txtContatto", QStringLiteral("Contatto"), 11);
    campo(txtLibero1, "txtLibero1", QStringLiteral("Libero1"), 11);
    campo(txtLibero2, "txtLibero2", QStringLiteral("Libero2/Note"), 11);
    txtCodice->setMaximumWidth(90);
    chkIncludiObsoleti = new QCheckBox(QStringLiteral("Includi obsoleti"), this);
    chkIncludiObsoleti->setObjectName(QStringLiteral("chkIncludiObsoleti"));
    form->addRow(QString(), chkIncludiObsoleti);

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &frmFiltriAnagrafiche::conferma);

    lblMessaggi = new QLabel(this);
    lblMessaggi->setObjectName(QStringLiteral("lblMessaggi"));
    lblMessaggi->setFrameShape(QFrame::StyledPanel);

    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(ok, 0, Qt::AlignRight);
    v->addWidget(lblMessaggi);

    auto *campi = new GestoreCampi(this);
    const auto suggerimento = [this, campi](QWidget *campo, const QString &testo) {
        campi->aggiungi(campo,
                        qobject_cast<QLineEdit *>(campo) ? GestoreCampi::Aspetto::Campo
                                                         : GestoreCampi::Aspetto::Proprio);
        campi->alFocus(campo, [this, testo] { lblMessaggi->setText(testo); });
    };
    suggerimento(txtPI, QStringLiteral(" Ricerca per partita IVA"));
    suggerimento(txtTelefono, QStringLiteral(" Ricerca per numero di telefono"));
    suggerimento(txtFax, QStringLiteral(" Ricerca per numero di Fax"));
    suggerimento(txtCellulare, QStringLiteral(" Ricerca per numero di Cellulare"));
    suggerimento(txtContatto, QStringLiteral(" Ricerca contatto"));
    suggerimento(txtLibero1, QStringLiteral(" Ricerca per campo libero1"));
    suggerimento(txtLibero2, QStringLiteral(" Ricerca per campo libero2 cli/for oppure note agenti/anag.com."));
    suggerimento(chkIncludiObsoleti, QStringLiteral(" Selez. per includere gli obsoleti"));
    // With a VAT number given, code and name point the user to it.
    campi->aggiungi(txtCodice);
    campi->alFocus(txtCodice, [this] {
        lblMessaggi->setText(txtPI->text().isEmpty() ? QStringLiteral(" Ricerca per codice")
                                                     : QStringLiteral(" Ricerca per partita iva"));
    });
    campi->aggiungi(txtRagioneSociale);
    campi->alFocus(txtRagioneSociale, [this] {
        lblMessaggi->setText(txtPI->text().isEmpty() ? QStringLiteral(" Ricerca per ragione sociale")
                                                     : QStringLiteral(" Ricerca per partita iva"));
    });
    campi->validazione(txtCodice, [this] {
        if (!txtCodice->text().isEmpty())
            txtCodice->setText(codiceSeiCifre(txtCodice->text()));
        return true;
    });

    // Code, name and VAT number exclude each other.
    connect(txtCodice, &QLineEdit::textEdited, this, [this] {
        txtRagioneSociale->clear();
        txtPI->clear();
        lblMessaggi->setText(QStringLiteral(" Ricerca per codice"));
    });
    connect(txtRagioneSociale, &QLineEdit::textEdited, this, [this] {
        txtCodice->clear();
        txtPI->clear();
        lblMessaggi->setText(QStringLiteral(" Ricerca per ragione sociale"));
    });
    connect(txtPI, &QLineEdit::textEdited, this, [this] {
        txtCodice->clear();
        txtRagioneSociale->clear();
    });
    ImpostaControlliForm(this, 315);
    setMinimumWidth(420);
    adjustSize();
    CentraForm(this);
}

void frmFiltriAnagrafiche::setFiltroIniziale(const QString &testo)
{
    txtCodice->clear();
    txtRagioneSociale->clear();
    // The window opens on the field that holds what the user typed.
    if (Ricerche::contieneNonCifre(testo)) {
        txtRagioneSociale->setText(testo);
        txtRagioneSociale->setFocus();
    } else {
        txtCodice->setText(codiceSeiCifre(testo));
        txtCodice->setFocus();
    }
}

void frmFiltriAnagrafiche::conferma()
{
    // Enter confirms what is typed: the code field gets its six digits first.
    if (!txtCodice->text().isEmpty())
        txtCodice->setText(codiceSeiCifre(txtCodice->text()));
    m_valori.Codice = txtCodice->text();
    m_valori.Ragione_Sociale = txtRagioneSociale->text();
    m_valori.Partita_Iva = txtPI->text();
    m_valori.Telefono = txtTelefono->text();
    m_valori.Fax = txtFax->text();
    m_valori.IncludiObsoleti = chkIncludiObsoleti->isChecked() ? 1 : 0;
    m_valori.Cellulare = txtCellulare->text();
    m_valori.Contatto = txtContatto->text();
    m_valori.Libero1 = txtLibero1->text();
    m_valori.Libero2 = txtLibero2->text();
    accept();
}

void frmFiltriAnagrafiche::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        conferma();
        return;
    }
    // No Esc: the window closes by OK or its close box only.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}
