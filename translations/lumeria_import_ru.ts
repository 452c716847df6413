<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Import</name>
    <message>
        <source>%1: this folder was not made by an import and is in the way of one; move or rename it</source>
        <translation>%1: эту папку создал не импорт, и она мешает импорту; перенесите или переименуйте её</translation>
    </message>
    <message>
        <source>%1: this folder was not made by an import and is left as it is</source>
        <translation>%1: эту папку создал не импорт, она оставлена как есть</translation>
    </message>
    <message>
        <source>cannot put the books of an unfinished import back</source>
        <translation>не удаётся вернуть на место книги незавершённого импорта</translation>
    </message>
    <message>
        <source>cannot create the folder</source>
        <translation>не удаётся создать папку</translation>
    </message>
    <message>
        <source>cannot put the new books in place</source>
        <translation>не удаётся поставить новые книги на место</translation>
    </message>
    <message>
        <source>cannot move the old books aside</source>
        <translation>не удаётся отодвинуть старые книги</translation>
    </message>
    <message>
        <source>%1: cannot put the new books in place: %2; the old books are in %3, and are put back by the reader&apos;s next start or the next import</source>
        <translation>%1: не удаётся поставить новые книги на место: %2; старые книги находятся в %3 и вернутся на место при следующем запуске программы или следующем импорте</translation>
    </message>
    <message>
        <source>cannot create</source>
        <translation>не удаётся создать</translation>
    </message>
    <message>
        <source>cannot write</source>
        <translation>не удаётся записать</translation>
    </message>
    <message>
        <source>cannot save to the disk</source>
        <translation>не удаётся сохранить на диск</translation>
    </message>
    <message>
        <source>cannot open the folder to save it</source>
        <translation>не удаётся открыть папку, чтобы сохранить её</translation>
    </message>
    <message>
        <source>cannot save the folder to the disk</source>
        <translation>не удаётся сохранить папку на диск</translation>
    </message>
    <message>
        <source>%1 (the new books are in place)</source>
        <translation>%1 (новые книги на месте)</translation>
    </message>
    <message>
        <source>%1: not a book file; move it out of the books folder</source>
        <translation>%1: это не файл книги; уберите его из папки книг</translation>
    </message>
    <message>
        <source>cannot read the link</source>
        <translation>не удаётся прочитать ссылку</translation>
    </message>
    <message>
        <source>cannot carry the link over</source>
        <translation>не удаётся перенести ссылку</translation>
    </message>
    <message>
        <source>cannot carry the file over</source>
        <translation>не удаётся перенести файл</translation>
    </message>
    <message>
        <source>%1: neither a file, a folder nor a link; move it out of the books folder</source>
        <translation>%1: не файл, не папка и не ссылка; уберите это из папки книг</translation>
    </message>
    <message>
        <source>cannot list the folder</source>
        <translation>не удаётся прочитать содержимое папки</translation>
    </message>
    <message>
        <source>%1: cannot read</source>
        <translation>%1: не удаётся прочитать</translation>
    </message>
    <message>
        <source>cannot remove</source>
        <translation>не удаётся удалить</translation>
    </message>
    <message>
        <source>%1 (the new books are in place; what is left of the old ones goes at the next import)</source>
        <translation>%1 (новые книги на месте; остатки старых будут удалены при следующем импорте)</translation>
    </message>
    <message>
        <source>%1: no text for book %2</source>
        <translation>%1: нет текста книги %2</translation>
    </message>
    <message>
        <source>%1: not a folder</source>
        <translation>%1: это не папка</translation>
    </message>
    <message>
        <source>%1: the books folder is read-only; make it writable, or import into another folder</source>
        <translation>%1: папка книг доступна только для чтения; разрешите запись в неё или импортируйте в другую папку</translation>
    </message>
    <message>
        <source>Writing %1 book files into %2</source>
        <translation>Запись файлов книг (%1) в папку %2</translation>
    </message>
    <message>
        <source>%1: another import is writing into this folder</source>
        <translation>%1: в эту папку уже пишет другой импорт</translation>
    </message>
    <message>
        <source>%1: %2 (%3): the book appears a second time (first in %4 as &quot;%5&quot;)</source>
        <translation>%1: %2 (%3): книга встречается второй раз (первый раз в %4 как «%5»)</translation>
    </message>
    <message>
        <source>%1: %2 %3: chapter %3 repeats</source>
        <translation>%1: %2 %3: глава %3 повторяется</translation>
    </message>
    <message>
        <source>%1: %2 %3: chapter %3 comes after chapter %4</source>
        <translation>%1: %2 %3: глава %3 идёт после главы %4</translation>
    </message>
    <message>
        <source>%1: %2 %3: a book has at most %4 chapters</source>
        <translation>%1: %2 %3: в книге не больше %4 глав</translation>
    </message>
    <message>
        <source>%1: %2 %3: chapter missing, written as an empty chapter</source>
        <translation>%1: %2 %3: главы нет, записана пустая глава</translation>
    </message>
    <message>
        <source>%1: %2: verse %3 repeats</source>
        <translation>%1: %2: стих %3 повторяется</translation>
    </message>
    <message>
        <source>%1: %2: verse %3 comes after verse %4</source>
        <translation>%1: %2: стих %3 идёт после стиха %4</translation>
    </message>
    <message>
        <source>%1: %2: verse number out of range (1..%3)</source>
        <translation>%1: %2: номер стиха вне границ (1..%3)</translation>
    </message>
    <message>
        <source>%1: %2: verse %3 missing, written as a blank line</source>
        <translation>%1: %2: стиха %3 нет, записана пустая строка</translation>
    </message>
    <message>
        <source>%1: %2: verses %3-%4 missing, written as blank lines</source>
        <translation>%1: %2: стихов %3-%4 нет, записаны пустые строки</translation>
    </message>
    <message>
        <source>%1: %2: empty verse, written as a blank line</source>
        <translation>%1: %2: пустой стих, записана пустая строка</translation>
    </message>
    <message>
        <source>%1: %2: the verse is %3 bytes long, over the limit of %4 bytes</source>
        <translation>%1: %2: длина стиха %3 байт, больше предела в %4 байт</translation>
    </message>
    <message>
        <source>%1: %2: the book file would be larger than %3 bytes, the limit for a book</source>
        <translation>%1: %2: файл книги был бы больше %3 байт, предела для книги</translation>
    </message>
    <message>
        <source>%1: %2 %3:%4-%5: bridged verses: the text goes to verse %4, the rest are left blank</source>
        <translation>%1: %2 %3:%4-%5: объединённые стихи: текст отдан стиху %4, остальные оставлены пустыми</translation>
    </message>
    <message>
        <source>%1: %2: the book has no chapters</source>
        <translation>%1: %2: в книге нет глав</translation>
    </message>
    <message>
        <source>%1 %2: %3 chapters, %4 verses (%5)</source>
        <translation>%1 %2: глав: %3, стихов: %4 (%5)</translation>
    </message>
    <message>
        <source>%1: book missing: %2</source>
        <translation>%1: нет книги: %2</translation>
    </message>
    <message>
        <source>%1: books missing: %2</source>
        <translation>%1: нет книг: %2</translation>
    </message>
    <message>
        <source>%1: %2 %3: chapter has no verses</source>
        <translation>%1: %2 %3: в главе нет стихов</translation>
    </message>
    <message>
        <source>Import cancelled</source>
        <translation>Импорт прерван</translation>
    </message>
    <message>
        <source>%1: no such file or folder</source>
        <translation>%1: нет такого файла или папки</translation>
    </message>
    <message>
        <source>%1: not an XML file, nor any other input the import reads: a folder of per-book text files (or one of its .txt files), a folder of USFM files or a .zip of them, an OSIS or Zefania XML file, or a SWORD module (sword:NAME or its .conf file)</source>
        <translation>%1: это не файл XML и не другой источник, который читает импорт: папка текстовых файлов по книгам (или один из её файлов .txt), папка файлов USFM или их архив .zip, файл OSIS или Zefania XML, модуль SWORD (sword:ИМЯ или его файл .conf)</translation>
    </message>
    <message>
        <source>%1: cannot open: %2</source>
        <translation>%1: не удаётся открыть: %2</translation>
    </message>
    <message>
        <source>%1: cannot read: %2</source>
        <translation>%1: не удаётся прочитать: %2</translation>
    </message>
    <message>
        <source>%1: the line is not valid UTF-8</source>
        <translation>%1: строка не в кодировке UTF-8</translation>
    </message>
    <message>
        <source>%1: expected &quot;Abbr C:V text&quot; with chapter and verse numbers from 1, found &quot;%2&quot;</source>
        <translation>%1: ожидалась строка «Книга Г:С текст» с номерами главы и стиха от 1, а найдено «%2»</translation>
    </message>
    <message>
        <source>%1: unknown book &quot;%2&quot;</source>
        <translation>%1: неизвестная книга «%2»</translation>
    </message>
    <message>
        <source>%1: no such folder</source>
        <translation>%1: нет такой папки</translation>
    </message>
    <message>
        <source>%1: no .txt files in the folder</source>
        <translation>%1: в папке нет файлов .txt</translation>
    </message>
    <message>
        <source>%1:%2:%3: XML error: %4</source>
        <translation>%1:%2:%3: ошибка XML: %4</translation>
    </message>
    <message>
        <source>%1: not a Zefania XML file (the root element is not XMLBIBLE)</source>
        <translation>%1: это не файл Zefania XML (корневой элемент не XMLBIBLE)</translation>
    </message>
    <message>
        <source>%1: BIBLEBOOK without a bnumber</source>
        <translation>%1: BIBLEBOOK без bnumber</translation>
    </message>
    <message>
        <source>%1: %2: CHAPTER without a cnumber from 1 (found &quot;%3&quot;)</source>
        <translation>%1: %2: CHAPTER без cnumber от 1 (найдено «%3»)</translation>
    </message>
    <message>
        <source>%1: %2 %3: VERS without a vnumber from 1 (found &quot;%4&quot;)</source>
        <translation>%1: %2 %3: VERS без vnumber от 1 (найдено «%4»)</translation>
    </message>
    <message>
        <source>No books folder given (the path is empty)</source>
        <translation>Папка книг не указана (путь пуст)</translation>
    </message>
    <message>
        <source>%1: not a folder the books can be written to</source>
        <translation>%1: в эту папку нельзя записать книги</translation>
    </message>
    <message>
        <source>%1: %2: the verse text holds a line break</source>
        <translation>%1: %2: в тексте стиха есть перевод строки</translation>
    </message>
    <message>
        <source>%1: %2: the verse text holds a NUL character</source>
        <translation>%1: %2: в тексте стиха есть символ NUL</translation>
    </message>
    <message>
        <source>%1: larger than %2 bytes, the limit for one input file (a book file holds at most %3 bytes)</source>
        <translation>%1: больше %2 байт, предела для одного входного файла (файл книги вмещает не больше %3 байт)</translation>
    </message>
    <message>
        <source>%1:%2: the line is longer than %3 bytes, the limit for a line (a verse holds at most %4 bytes)</source>
        <translation>%1:%2: строка длиннее %3 байт, предела для строки (стих вмещает не больше %4 байт)</translation>
    </message>
    <message>
        <source>%1: %2: the verse is longer than the limit of %3 bytes</source>
        <translation>%1: %2: стих длиннее предела в %3 байт</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: not a numbering this program knows (%2)</source>
        <translation>«%1»: такой нумерации стихов программа не знает (%2)</translation>
    </message>
    <message>
        <source>the main text is not removed; import another in its place</source>
        <translation>основной текст не удаляется; импортируйте на его место другой</translation>
    </message>
    <message>
        <source>%1: no text &quot;%2&quot; in the library</source>
        <translation>%1: в библиотеке нет текста «%2»</translation>
    </message>
    <message>
        <source>%1: cannot remove the text: %2</source>
        <translation>%1: не удаётся удалить текст: %2</translation>
    </message>
    <message>
        <source> (the text is out of the library; what is left of it goes at the next removal or import)</source>
        <translation> (текст убран из библиотеки; то, что от него осталось, будет удалено при следующем удалении или импорте)</translation>
    </message>
    <message>
        <source>%1: no XML element in the file</source>
        <translation>%1: в файле нет ни одного элемента XML</translation>
    </message>
    <message>
        <source>%1: not an OSIS file (the root element is not osis)</source>
        <translation>%1: это не файл OSIS (корневой элемент — не osis)</translation>
    </message>
    <message>
        <source>%1: %2: the verse is not closed by the end of the file</source>
        <translation>%1: %2: стих не закрыт до конца файла</translation>
    </message>
    <message>
        <source>%1: %2: text outside any verse is left out</source>
        <translation>%1: %2: текст вне стихов пропущен</translation>
    </message>
    <message>
        <source>%1: verse osisID &quot;%2&quot; is not Book.Chapter.Verse with numbers from 1</source>
        <translation>%1: osisID стиха «%2» не имеет вида Книга.Глава.Стих с номерами от 1</translation>
    </message>
    <message>
        <source>%1: &lt;verse eID=&quot;%2&quot;/&gt; ends no verse that was begun</source>
        <translation>%1: &lt;verse eID=&quot;%2&quot;/&gt; не завершает ни одного начатого стиха</translation>
    </message>
    <message>
        <source>%1: verse &quot;%2&quot; begins inside %3, which began at %4</source>
        <translation>%1: стих «%2» начинается внутри %3, начатого в %4</translation>
    </message>
    <message>
        <source>%1: verse without an osisID</source>
        <translation>%1: стих без osisID</translation>
    </message>
    <message>
        <source>%1: verse osisID &quot;%2&quot; joins verses that do not follow each other</source>
        <translation>%1: osisID стиха «%2» объединяет стихи, которые не идут подряд</translation>
    </message>
    <message>
        <source>%1: book &quot;%2&quot; is not one of the 66 books and is skipped</source>
        <translation>%1: книга «%2» не входит в 66 книг и пропущена</translation>
    </message>
    <message>
        <source>%1: no [module name] line: not a SWORD module&apos;s .conf file</source>
        <translation>%1: нет строки [имя модуля]: это не файл .conf модуля SWORD</translation>
    </message>
    <message>
        <source>%1: the module names no folder for its data</source>
        <translation>%1: модуль не называет папку своих данных</translation>
    </message>
    <message>
        <source>%1: the module&apos;s driver &quot;%2&quot; is not one of a Bible text&apos;s (zText, zText4, RawText, RawText4)</source>
        <translation>%1: драйвер модуля «%2» не относится к драйверам текста Библии (zText, zText4, RawText, RawText4)</translation>
    </message>
    <message>
        <source>%1: %2: %3: the module is damaged</source>
        <translation>%1: %2: %3: модуль повреждён</translation>
    </message>
    <message>
        <source>%1 bytes is no whole number of %2-byte entries</source>
        <translation>%1 байт — не целое число записей по %2 байт</translation>
    </message>
    <message>
        <source>more entries than any versification has verses</source>
        <translation>записей больше, чем стихов в любой нумерации</translation>
    </message>
    <message>
        <source>%1: %2: the module&apos;s files %3 are not all there</source>
        <translation>%1: %2: не все файлы модуля (%3) на месте</translation>
    </message>
    <message>
        <source>entry %1 gives a verse of %2 bytes</source>
        <translation>запись %1 даёт стих длиной %2 байт</translation>
    </message>
    <message>
        <source>entry %1 points past the end of %2</source>
        <translation>запись %1 указывает за пределы %2</translation>
    </message>
    <message>
        <source>block %1 is given %2 bytes, %3 uncompressed</source>
        <translation>блоку %1 отведено %2 байт, без сжатия %3</translation>
    </message>
    <message>
        <source>block %1 lies past the end of %2</source>
        <translation>блок %1 лежит за пределами %2</translation>
    </message>
    <message>
        <source>entry %1 names block %2 of %3</source>
        <translation>запись %1 называет блок %2 из %3</translation>
    </message>
    <message>
        <source>its block</source>
        <translation>своего блока</translation>
    </message>
    <message>
        <source>block %1 decompresses past the %2 bytes its index gives</source>
        <translation>блок %1 после распаковки больше %2 байт, указанных в его индексе</translation>
    </message>
    <message>
        <source>block %1 does not decompress (%2)</source>
        <translation>блок %1 не распаковывается (%2)</translation>
    </message>
    <message>
        <source>block %1 decompresses to %2 bytes, not the %3 its index gives</source>
        <translation>блок %1 распаковывается в %2 байт, а не в %3, указанных в его индексе</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>%1: %2: %3 of the first %4 verses read are empty, more than %5 and one in %6: the module&apos;s data is damaged</source>
        <translation>%1: %2: из первых %4 прочитанных стихов пусты %3 — больше %5 и больше одного из %6: данные модуля повреждены</translation>
    </message>
    <message>
        <source>%1: the module has no verse keys</source>
        <translation>%1: в модуле нет ключей стихов</translation>
    </message>
    <message>
        <source>%1: %2: every verse of the book is empty: the module has no text for it, or its data is damaged</source>
        <translation>%1: %2: все стихи книги пусты: в модуле нет её текста, или его данные повреждены</translation>
    </message>
    <message>
        <source>%1: the Psalms keep the module&apos;s numbering (%2 versification), which differs from the Synodal one</source>
        <translation>%1: Псалмы сохраняют нумерацию модуля (нумерация %2), которая отличается от синодальной</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1: нет такого файла</translation>
    </message>
    <message>
        <source>%1: a module&apos;s .conf file lies in the mods.d folder of its library</source>
        <translation>%1: файл .conf модуля должен лежать в папке mods.d своей библиотеки</translation>
    </message>
    <message>
        <source>sword: needs a module name, e.g. sword:KJV</source>
        <translation>после sword: нужно имя модуля, например sword:KJV</translation>
    </message>
    <message>
        <source>%1: no SWORD module &quot;%2&quot; installed (Bible modules found: %3)</source>
        <translation>%1: модуль SWORD «%2» не установлен (найдены модули Библии: %3)</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a Bible module (%3)</source>
        <translation>%1: «%2» — не модуль Библии (%3)</translation>
    </message>
    <message>
        <source>%1: this build of Lumeria reads no SWORD modules (built without libsword; install libsword-dev and build again)</source>
        <translation>%1: эта сборка Lumeria не читает модули SWORD (собрана без libsword; установите libsword-dev и соберите заново)</translation>
    </message>
    <message>
        <source>%1:%2: the line is not valid UTF-8</source>
        <translation>%1:%2: строка не в кодировке UTF-8</translation>
    </message>
    <message>
        <source>%1: \%2 before the \id line that names the book</source>
        <translation>%1: \%2 стоит до строки \id, которая называет книгу</translation>
    </message>
    <message>
        <source>%1: \%2 inside \%3 opened on line %4 and not closed with \%3*</source>
        <translation>%1: \%2 внутри \%3, открытого в строке %4 и не закрытого через \%3*</translation>
    </message>
    <message>
        <source>%1: \%2 inside \%3 opened on line %4 and not closed with \*</source>
        <translation>%1: \%2 внутри \%3, открытого в строке %4 и не закрытого через \*</translation>
    </message>
    <message>
        <source>%1: unknown marker \%2 left out (its text is kept)</source>
        <translation>%1: неизвестный маркер \%2 пропущен (его текст сохранён)</translation>
    </message>
    <message>
        <source>%1: \%2* closes nothing and is left out</source>
        <translation>%1: \%2* ничего не закрывает и пропущен</translation>
    </message>
    <message>
        <source>the next \id</source>
        <translation>следующего \id</translation>
    </message>
    <message>
        <source>%1: %2: \c needs a chapter number from 1, found &quot;%3&quot;</source>
        <translation>%1: %2: после \c нужен номер главы от 1, а стоит «%3»</translation>
    </message>
    <message>
        <source>%1: %2 %3: \v needs a verse number or a range such as 3-4, found &quot;%4&quot;</source>
        <translation>%1: %2 %3: после \v нужен номер стиха или диапазон вида 3-4, а стоит «%4»</translation>
    </message>
    <message>
        <source>%1: %2: verse %3 before the first \c</source>
        <translation>%1: %2: стих %3 стоит до первого \c</translation>
    </message>
    <message>
        <source>%1: %2 %3: verse range %4 is too long</source>
        <translation>%1: %2 %3: диапазон стихов %4 слишком длинный</translation>
    </message>
    <message>
        <source>%1: text before the \id line: not a USFM book</source>
        <translation>%1: текст до строки \id: это не книга USFM</translation>
    </message>
    <message>
        <source>%1: %2 %3: a title with no verse after it is left out</source>
        <translation>%1: %2 %3: заголовок, после которого нет стиха, пропущен</translation>
    </message>
    <message>
        <source>%1: \%2 opened here is not closed by \* before %3: the file may be cut short</source>
        <translation>%1: открытый здесь \%2 не закрыт через \* до %3: возможно, файл обрезан</translation>
    </message>
    <message>
        <source>%1: \%2 opened here is not closed before %3 (\%2* missing): the file may be cut short</source>
        <translation>%1: открытый здесь \%2 не закрыт до %3 (нет \%2*): возможно, файл обрезан</translation>
    </message>
    <message>
        <source>the end of the file</source>
        <translation>конца файла</translation>
    </message>
    <message>
        <source>%1: no \id line: not a USFM book</source>
        <translation>%1: нет строки \id: это не книга USFM</translation>
    </message>
    <message>
        <source>%1: the zip entry is damaged (%2); the archive is refused</source>
        <translation>%1: элемент архива zip повреждён (%2); архив не принят</translation>
    </message>
    <message>
        <source>it holds more than the %1 bytes the archive states</source>
        <translation>в нём больше %1 байт, указанных в архиве</translation>
    </message>
    <message>
        <source>%1 bytes where the archive states %2</source>
        <translation>%1 байт, а в архиве указано %2</translation>
    </message>
    <message>
        <source>%1: no .usfm or .sfm files in the folder</source>
        <translation>%1: в папке нет файлов .usfm или .sfm</translation>
    </message>
    <message>
        <source>%1: cannot open the zip file: %2</source>
        <translation>%1: не удаётся открыть файл zip: %2</translation>
    </message>
    <message>
        <source>%1: USFM files in more than one folder (&quot;%2&quot; and &quot;%3&quot;); give one text a zip</source>
        <translation>%1: файлы USFM лежат больше чем в одной папке («%2» и «%3»); дайте один текст в одном архиве zip</translation>
    </message>
    <message>
        <source>%1: no .usfm or .sfm files in the zip file</source>
        <translation>%1: в файле zip нет файлов .usfm или .sfm</translation>
    </message>
    <message>
        <source>cannot read: %1</source>
        <translation>не удаётся прочитать: %1</translation>
    </message>
    <message>
        <source>a NUL character, which XML does not allow: the file is damaged or not XML</source>
        <translation>символ NUL, недопустимый в XML: файл повреждён или это не XML</translation>
    </message>
    <message>
        <source>%1 longer than %2 bytes (a verse holds at most %3): the file is refused</source>
        <translation>%1 длиннее %2 байт (стих занимает не больше %3): файл не принят</translation>
    </message>
    <message>
        <source>an element with more than %1 attributes: the file is refused</source>
        <translation>элемент, у которого больше %1 атрибутов: файл не принят</translation>
    </message>
    <message>
        <source>text without markup</source>
        <translation>текст без разметки</translation>
    </message>
    <message>
        <source>a comment</source>
        <translation>комментарий</translation>
    </message>
    <message>
        <source>a CDATA section</source>
        <translation>раздел CDATA</translation>
    </message>
    <message>
        <source>a document type declaration</source>
        <translation>объявление типа документа</translation>
    </message>
    <message>
        <source>a processing instruction</source>
        <translation>инструкция обработки</translation>
    </message>
    <message>
        <source>a tag</source>
        <translation>тег</translation>
    </message>
    <message>
        <source>%1: not a regular file (a named pipe or a device is not read)</source>
        <translation>%1: это не обычный файл (именованный канал или устройство не читаются)</translation>
    </message>
    <message>
        <source>%1: a verse of book %2 is longer than %3 bytes in UTF-8, the limit for a verse</source>
        <translation>%1: стих книги %2 длиннее %3 байт в UTF-8, предела для стиха</translation>
    </message>
    <message>
        <source>cannot replace</source>
        <translation>не удаётся заменить</translation>
    </message>
    <message>
        <source>%1: book %2 would be %3 bytes, over the limit of %4 bytes for a book file</source>
        <translation>%1: книга %2 заняла бы %3 байт, больше предела в %4 байт для файла книги</translation>
    </message>
    <message>
        <source>%1: %2: character %3 (%4) is not in Windows-1251, the encoding of the Books folder; import the text into the library instead</source>
        <translation>%1: %2: символа %3 (%4) нет в Windows-1251, кодировке папки Books; импортируйте этот текст в библиотеку</translation>
    </message>
    <message>
        <source>%1: not a text (neither book files nor a manifest in it); left as it is, it may be someone&apos;s own folder</source>
        <translation>%1: это не текст (в папке нет ни файлов книг, ни описания текста); она оставлена как есть: возможно, это чья-то собственная папка</translation>
    </message>
    <message>
        <source>%1: cannot create the folder: %2 is a file</source>
        <translation>%1: не удаётся создать папку: %2 — это файл</translation>
    </message>
    <message>
        <source>%1: cannot create the folder: %2 is not a folder</source>
        <translation>%1: не удаётся создать папку: %2 — не папка</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: not a text id (1 to 32 Latin letters a-z or A-Z, digits, &quot;-&quot; or &quot;_&quot;, from a letter or digit)</source>
        <translation>«%1»: это не идентификатор текста (от 1 до 32 символов: латинские буквы a-z или A-Z, цифры, «-» или «_»; первый — буква или цифра)</translation>
    </message>
    <message>
        <source>%1: not a regular file, where an import keeps its mark; nothing is written until it is moved away</source>
        <translation>%1: это не обычный файл, а здесь импорт держит свою отметку; ничего не записывается, пока его не уберут</translation>
    </message>
    <message>
        <source>%1: the note opened here is longer than %2 bytes</source>
        <translation>%1: открытое здесь примечание длиннее %2 байт</translation>
    </message>
    <message>
        <source>%1: the heading is longer than %2 bytes</source>
        <translation>%1: заголовок длиннее %2 байт</translation>
    </message>
    <message>
        <source>%1: the attributes of \%2 opened on line %3 are longer than %4 bytes</source>
        <translation>%1: атрибуты \%2, открытого в строке %3, длиннее %4 байт</translation>
    </message>
    <message>
        <source>%1: the notes and marks of book %2 would be %3 bytes, over the limit of %4 bytes</source>
        <translation>%1: примечания и пометы книги %2 заняли бы %3 байт, больше предела в %4 байт</translation>
    </message>
    <message>
        <source>Writing %1 files into %2</source>
        <translation>Запись файлов (%1) в папку %2</translation>
    </message>
    <message>
        <source>%1: %2: a note or a heading is longer than the limit of %3 bytes</source>
        <translation>%1: %2: примечание или заголовок длиннее предела в %3 байт</translation>
    </message>
    <message>
        <source>%1: %2: the book&apos;s notes and marks would pass %3 bytes, the limit for a book</source>
        <translation>%1: %2: примечания и пометы книги превысили бы %3 байт, предел для книги</translation>
    </message>
    <message>
        <source>%1: a commentary or dictionary is read beside the main text, not in its place; import it as a text of the library (--text ID)</source>
        <translation>%1: комментарий или словарь читают рядом с основным текстом, а не вместо него; импортируйте его как текст библиотеки (--text ID)</translation>
    </message>
    <message>
        <source>%1: the notes, headings and marks of the verse are longer than the limit of %2 bytes</source>
        <translation>%1: примечания, заголовки и пометы стиха длиннее предела в %2 байт</translation>
    </message>
    <message>
        <source>block %1 lies outside %2 or is too large</source>
        <translation>блок %1 лежит за пределами %2 или слишком велик</translation>
    </message>
    <message>
        <source>entry %1 points outside its block</source>
        <translation>запись %1 указывает за пределы своего блока</translation>
    </message>
    <message>
        <source>%1: no SWORD module &quot;%2&quot; installed</source>
        <translation>%1: модуль SWORD «%2» не установлен</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is neither a commentary nor a dictionary (%3)</source>
        <translation>%1: «%2» — не комментарий и не словарь (%3)</translation>
    </message>
    <message>
        <source>%1: the module has no entries, or its data cannot be read</source>
        <translation>%1: в модуле нет записей, или его данные не читаются</translation>
    </message>
    <message>
        <source>%1: the .conf names the driver %2, but the module&apos;s data files are written by %3 (their index records say so); read as %3</source>
        <translation>%1: в .conf указан драйвер %2, но файлы данных модуля записаны драйвером %3 (это видно по записям их указателей); модуль прочитан как %3</translation>
    </message>
    <message>
        <source>%1: the .conf names the block type %2, but the module&apos;s data files are of block type %3; read as %3</source>
        <translation>%1: в .conf указан тип блоков %2, но файлы данных модуля — с типом блоков %3; модуль прочитан как %3</translation>
    </message>
    <message>
        <source>%1: the .conf names no encoding (Latin-1), but the module&apos;s entries are UTF-8; read as UTF-8</source>
        <translation>%1: в .conf не указана кодировка (это значит Latin-1), но записи модуля — в UTF-8; модуль прочитан как UTF-8</translation>
    </message>
    <message>
        <source>%1: libsword cannot read the module as %2</source>
        <translation>%1: libsword не может прочитать модуль как %2</translation>
    </message>
    <message>
        <source>%1: %2: the module&apos;s index is not there</source>
        <translation>%1: %2: указателя модуля нет на месте</translation>
    </message>
    <message>
        <source>%1: the module&apos;s driver &quot;%2&quot; is not one this import reads (zCom, zCom4, RawCom, RawCom4, zLD, RawLD, RawLD4)</source>
        <translation>%1: драйвер модуля «%2» импорт не читает (читает zCom, zCom4, RawCom, RawCom4, zLD, RawLD, RawLD4)</translation>
    </message>
    <message>
        <source>%1: %2 entries</source>
        <translation>%1: записей: %2</translation>
    </message>
    <message>
        <source>%1: %2 entries repeat a key before them and are left out</source>
        <translation>%1: записи (%2) повторяют ключ записи перед ними и пропущены</translation>
    </message>
</context>
<context>
    <name>ImportTool</name>
    <message>
        <source>lumeria-import: give an input and, optionally, the books folder
</source>
        <translation>lumeria-import: укажите источник и, если нужно, папку книг
</translation>
    </message>
    <message>
        <source>lumeria-import: the books folder is an empty path; give a folder
</source>
        <translation>lumeria-import: папка книг задана пустым путём; укажите папку
</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>предупреждение: %1</translation>
    </message>
    <message>
        <source>Imported %1 books, %2 chapters, %3 verses into %4</source>
        <translation>Импортировано книг: %1, глав: %2, стихов: %3, в папку %4</translation>
    </message>
    <message>
        <source>lumeria-import: error: %1</source>
        <translation>lumeria-import: ошибка: %1</translation>
    </message>
    <message>
        <source>lumeria-import: --list and --remove take no input, only the books folder, and not each other
</source>
        <translation>lumeria-import: --list и --remove не принимают входных данных, только папку книг, и не используются вместе
</translation>
    </message>
    <message>
        <source>Removed text %1</source>
        <translation>Текст %1 удалён</translation>
    </message>
    <message>
        <source>lumeria-import: %1: text &quot;%2&quot; not read, the one in %3 has its id</source>
        <translation>lumeria-import: %1: текст «%2» не читается: этот идентификатор у текста в %3</translation>
    </message>
    <message>
        <source>lumeria-import: &quot;%1&quot; is not a text id: 1 to 32 Latin letters a-z or A-Z, digits, - or _, from a letter or digit
</source>
        <translation>lumeria-import: «%1» — не идентификатор текста: от 1 до 32 символов (латинские буквы a-z или A-Z, цифры, - или _), первый — буква или цифра
</translation>
    </message>
    <message>
        <source>Imported %1 commentary entries into %2</source>
        <translation>Импортировано записей комментария: %1, в папку %2</translation>
    </message>
    <message>
        <source>Imported %1 dictionary entries into %2</source>
        <translation>Импортировано статей словаря: %1, в папку %2</translation>
    </message>
</context>
</TS>
