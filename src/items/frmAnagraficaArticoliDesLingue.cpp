/*
 * Edits a private copy of the descriptions held by the item window: the constructor loads every
 * language into its pair of fields, Ok writes them all back, and closing by Esci leaves the item
 * window's texts as they were. Both directions go through IndexDesLingua, the item window's cursor
 * that decides which language its description accessors address. The cursor is therefore shared
 * state, and stays on the last language after each pass.
 */
#include "items/frmAnagraficaArticoliDesLingue.h"
#include "ui_frmAnagraficaArticoliDesLingue.h"

#include "core/BarraStato.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheTabelle.h"
#include "items/frmAnagraficaArticoli.h"

#include <QApplication>
#include <QLabel>

frmAnagraficaArticoliDesLingue::frmAnagraficaArticoliDesLingue(frmAnagraficaArticoli *objFormPadre)
    : QDialog(objFormPadre ? objFormPadre->window() : nullptr)
    , m_padre(objFormPadre)
    , ui(std::make_unique<Ui::frmAnagraficaArticoliDesLingue>())
{
    ui->setupUi(this);
    ui->mnuOk->setDefault(true);
    connect(ui->mnuOk, &QPushButton::clicked, this, &frmAnagraficaArticoliDesLingue::Ok);
    connect(ui->mnuAnnulla, &QPushButton::clicked, this, &frmAnagraficaArticoliDesLingue::Esci);
    ImpostaLabelLingue();
    const int limite = Sessione::corrente().azienda.LunghezzaDesArticolo;
    // Fields count from 0 and languages from 1: txtDes1_0 holds language 1, txtDes1_8 language 9.
    // The cursor has to be set before either accessor is read.
    for (int i = 0; i < AnagraficaArticoli::NumeroLingue; ++i) {
        for (QLineEdit *e : {txtDes1(i), txtDes2(i)})
            if (limite > 0)
                e->setMaxLength(limite);
        txtDes1(i)->setToolTip(QStringLiteral("Inserire la descrizione dell'articolo"));
        txtDes2(i)->setToolTip(QString::fromUtf8("Inserire la 2° descrizione dell'articolo"));
        if (m_padre) {
            m_padre->IndexDesLingua = i + 1;
            txtDes1(i)->setText(m_padre->Des1Lingua());
            txtDes2(i)->setText(m_padre->Des2Lingua());
        }
    }
    // The signal belongs to the whole application, hence the test that the newly focused widget
    // lies inside this dialog.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ora) {
        if (ora && isAncestorOf(ora) && !ora->statusTip().isEmpty())
            MessaggioBarraStato(ora->statusTip());
    });
}

frmAnagraficaArticoliDesLingue::~frmAnagraficaArticoliDesLingue()
{
    // Deleting a shown window moves the focus from inside the base destructor: the focus handler
    // must not reach this window's members by then.
    disconnect(qApp, nullptr, this, nullptr);
}

// Looked up by object name and used unchecked by the callers, so the form must keep one field for
// every index.
QLineEdit *frmAnagraficaArticoliDesLingue::txtDes1(int i) const
{
    return findChild<QLineEdit *>(QStringLiteral("txtDes1_%1").arg(i));
}

QLineEdit *frmAnagraficaArticoliDesLingue::txtDes2(int i) const
{
    return findChild<QLineEdit *>(QStringLiteral("txtDes2_%1").arg(i));
}

void frmAnagraficaArticoliDesLingue::ImpostaLabelLingue()
{
    auto &db = Sessione::corrente().database();
    for (int i = 1; i <= AnagraficaArticoli::NumeroLingue; ++i) {
        const QString d = GetDescrizioneLingua(db, QString::number(i)).trimmed();
        // A language without a description keeps the label text of the form; language 1 names
        // lblLingua0.
        if (!d.isEmpty())
            findChild<QLabel *>(QStringLiteral("lblLingua%1").arg(i - 1))->setText(d);
    }
}

void frmAnagraficaArticoliDesLingue::Ok()
{
    if (m_padre)
        for (int i = 0; i < AnagraficaArticoli::NumeroLingue; ++i) {
            m_padre->IndexDesLingua = i + 1;
            m_padre->setDes1Lingua(txtDes1(i)->text());
            m_padre->setDes2Lingua(txtDes2(i)->text());
        }
    accept();
}

void frmAnagraficaArticoliDesLingue::Esci()
{
    reject();
}
