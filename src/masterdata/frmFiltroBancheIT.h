/*
 * Declares a dialog whose caller fills NomeDB, shows it, and reads the two results after it is
 * accepted.
 */
#pragma once

#include "masterdata/ArchivioBancheIT.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmFiltroBancheIT;
}
class GestoreCampi;

// "Filtro archivio ABI/CAB": a bank code or name and a town before the directory opens.
class frmFiltroBancheIT final : public QDialog
{
    Q_OBJECT

public:
    explicit frmFiltroBancheIT(QWidget *parent = nullptr);
    // Defined in the .cpp, where the Ui type is complete, as unique_ptr needs to delete it.
    ~frmFiltroBancheIT() override;

    QString NomeDB;
    void setFiltroIniziale(const QString &testo);
    // Empty until the first OK; cancelling does not change it.
    QString FiltroFin() const { return m_filtro; }
    QString FiltroCittà() const { return m_citta; }
    bool ApriArchivi();
    bool FoundCity(const QString &citta);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void uscitaCitta();

    std::unique_ptr<Ui::frmFiltroBancheIT> ui;
    GestoreCampi *m_campi;
    ArchivioBancheIT m_archivio;
    QString m_filtro, m_citta;
};
