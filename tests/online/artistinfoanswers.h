// artistinfoanswers.h — answers as the artist services send them, one element per line.
#pragma once
#include <QByteArray>

// artist.getinfo of the music-information service.
inline QByteArray GetInfoAnswer(const QByteArray &content = "<content>Cher is a singer.&#10;&#10;She acts."
                                                            "</content>") {
    // The same name element serves the artist, the similar artists and the tags, so a scanner must
    // go by the section it is in. The artist's own name comes before the similar section. The
    // content argument gets a line of its own, and closing tags follow it, so it is not the last
    // line.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<lfm status=\"ok\">\n"
           "<artist>\n"
           "<name>Cher</name>\n"
           "<mbid>bfcc6d75-a6a5-4bc6-8282-47aec8531818</mbid>\n"
           "<url>http://music.example/music/Cher</url>\n"
           "<streamable>0</streamable>\n"
           "<stats>\n"
           "<listeners>1234</listeners>\n"
           "</stats>\n"
           "<similar>\n"
           "<artist>\n"
           "<name>Sonny &amp; Cher</name>\n"
           "<url>http://music.example/music/Sonny</url>\n"
           "</artist>\n"
           "<artist>\n"
           "<name>Madonna</name>\n"
           "</artist>\n"
           "</similar>\n"
           "<tags>\n"
           "<tag>\n"
           "<name>pop</name>\n"
           "<url>http://music.example/tag/pop</url>\n"
           "</tag>\n"
           "<tag>\n"
           "<name>dance</name>\n"
           "</tag>\n"
           "</tags>\n"
           "<bio>\n"
           "<published>01 Jan 2010</published>\n" +
           content +
           "\n"
           "</bio>\n"
           "</artist>\n"
           "</lfm>\n";
}

// artist.getTopTracks: each track's artist element opens on one line with its name.
inline QByteArray TopTracksAnswer() {
    // A track's name starts its line, while the artist's name follows an opening artist tag on the
    // same line, which lets a line-by-line filter tell them apart. The second track has no
    // listeners or url lines, so a filter cannot count on a fixed number of lines per track.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<lfm status=\"ok\">\n"
           "<toptracks artist=\"Cher\" page=\"1\">\n"
           "<track rank=\"1\">\n"
           "<name>Believe</name>\n"
           "<playcount>1234</playcount>\n"
           "<listeners>100</listeners>\n"
           "<url>http://music.example/music/Cher/_/Believe</url>\n"
           "<artist><name>Cher</name>\n"
           "<url>http://music.example/music/Cher</url>\n"
           "</artist>\n"
           "</track>\n"
           "<track rank=\"2\">\n"
           "<name>Strong Enough &amp; More</name>\n"
           "<playcount>567</playcount>\n"
           "<artist><name>Cher</name>\n"
           "</artist>\n"
           "</track>\n"
           "</toptracks>\n"
           "</lfm>\n";
}

// A cache file as the product's service delivers it, with discography rows.
inline QByteArray ServiceAnswer() {
    // The four discography lines cover one case each: title with year, too short, no semicolon,
    // and last line. The "&" is bare because this format holds plain text, not XML.
    return "[ARTIST]\n"
           "Cher is a singer.\n"
           "[SIMILAR]\n"
           "Madonna; Sonny & Cher\n"
           "[GENRE]\n"
           "pop\n"
           "[MBID]\n"
           "bfcc6d75\n"
           "[DISCOGRAPHY]\n"
           "Believe;1998\n"
           "x\n"
           "Greatest Hits\n"
           "Closer to the Truth;2013\n";
}
