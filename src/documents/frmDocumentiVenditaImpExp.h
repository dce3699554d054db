#pragma once

#include "documents/DocumentiVenditaImpExp.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmDocumentiVenditaImpExp;
}
class GestoreCampi;
class QAction;
class QLineEdit;
class QToolBar;

// "Import/Export documenti di vendita": import, export and emptying of the exchange tables, with
// the defaults given to the customers and items an import creates. Settings are remembered.
class frmDocumentiVenditaImpExp final : public QWidget
{
    Q_OBJECT

public:
    explicit frmDocumentiVenditaImpExp(QWidget *parent = nullptr);
    ~frmDocumentiVenditaImpExp() override;

    void Ok();
    void CaricaImpostazioni();
    void SalvaImpostazioni();

    QAction *strumento(const QString &nome) const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void optTipoOperazione_Click();
    int operazione() const;
    int tipoDocumento() const;
    bool validaListino();
    bool validaNazione();
    bool validaIva();
    bool validaSottoconto();
    void rifiuta(QLineEdit *campo, const QString &testo, const QString &titolo = {});
    void mostraEsito(bool import, const EsitoImpExp &e);
    OpzioniImpExp opzioni() const;

    std::unique_ptr<Ui::frmDocumentiVenditaImpExp> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;
    qint32 m_token = 0;
    bool m_salvate = false;
};
