#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

class GestoreCampi;
class QToolBar;

namespace Ui {
class frmLogo;
}

// "Logo azienda": the picture printed on the company's documents and its printed size.
class frmLogo : public QWidget
{
    Q_OBJECT
public:
    explicit frmLogo(QWidget *parent = nullptr);
    ~frmLogo() override;

    // Saves the picture (or, when there is none and the user agrees, deletes the logo file)
    // and closes the window.
    void Ok();
    void Stampa();
    // A picture file into the preview; false (and a message) when it cannot be read.
    bool apriFile(const QString &file);
    void Incolla();
    void Copia();
    void Taglia();

    const QImage &immagine() const { return m_immagine; }
    QAction *strumento(const QString &nome) const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void chiudi();
    void mostraImmagine();

    std::unique_ptr<Ui::frmLogo> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
    QImage m_immagine;
};
