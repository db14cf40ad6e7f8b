#!/usr/bin/perl
# A Web Tray handheld written and read with Debian's Palm::PDB, independently of our own .pdb
# code: the main database "WebTrayDBMain" (a 47-byte version-2 header, the category list) and
# one database of bookmark records per category, the fourth text scrambled with 0x9D.
#   webtray_pdb.pl init DIR                        the example handheld of the tests
#   webtray_pdb.pl add DIR CATEGORY NAME URL       appends a bookmark to a category
#   webtray_pdb.pl dump DIR                        the handheld as sorted lines (see dump)
# Dies with a message on anything that is not the layout.
use strict;
use warnings;
use Palm::PDB;
use Palm::Raw;

my $main_name = "WebTrayDBMain";

sub scramble { my ($text) = @_; return join "", map { chr(ord($_) ^ 0x9D) } split //, $text; }

sub new_database {
  my ($name) = @_;
  my $pdb = Palm::Raw->new;
  $pdb->{name} = $name;
  $pdb->{type} = "Data";
  $pdb->{creator} = "WTRY";
  $pdb->{attributes}{Backup} = 1;
  $pdb->{version} = 1;
  return $pdb;
}

sub append {
  my ($pdb, $id, $data) = @_;
  my $record = $pdb->append_Record;
  $record->{id} = $id;
  $record->{attributes} = {Dirty => 1};
  $record->{category} = 0;
  $record->{data} = $data;
}

sub bookmark { my @texts = @_; $texts[3] = scramble($texts[3]); return join("", map { "$_\0" } @texts); }

sub load {
  my ($file) = @_;
  die "$file is missing\n" unless -f $file;
  my $pdb = Palm::PDB->new;
  $pdb->Load($file);
  die "$file: creator $pdb->{creator}, not WTRY\n" unless $pdb->{creator} eq "WTRY";
  return $pdb;
}

# The main database: header, the list record, the root name and the (display, database) pairs.
sub load_main {
  my ($dir) = @_;
  my $pdb = load("$dir/$main_name.pdb");
  my @records = @{$pdb->{records}};
  die "$main_name has no header\n" unless @records;
  my $header = $records[0]{data};
  die "header of " . length($header) . " bytes, not 47\n" unless length($header) == 47;
  die "header version " . ord($header) . ", not 2\n" unless ord($header) == 2;
  my $list_id = unpack("N", substr($header, 43, 4));
  my ($list) = grep { $_->{id} == $list_id } @records[1 .. $#records];
  die "no category list record of id $list_id\n" unless $list;
  my $data = $list->{data};
  die "the category list does not end with two zero bytes\n" unless $data =~ /\0\0\z/;
  my ($root, @strings) = split /\0/, substr($data, 0, -2), -1;
  die "the category list holds an odd string\n" if @strings % 2;
  my @pairs;
  push @pairs, [splice(@strings, 0, 2)] while @strings;
  return ($pdb, $root, \@pairs);
}

sub init {
  my ($dir) = @_;
  my $main = new_database($main_name);
  my $list = "Bookmarks\0Perl News\0WebTrayPERLADB\0\0";
  append($main, 1, "\x02" . ("\0" x 42) . pack("N", 2));
  append($main, 2, $list);
  $main->Write("$dir/$main_name.pdb");
  my $news = new_database("WebTrayPERLADB");
  append($news, 1, bookmark("Perl Example", "http://perl.example/", "three", "four", "five"));
  append($news, 2, bookmark("Perl Second", "http://second.perl.example/", "", "", ""));
  $news->Write("$dir/WebTrayPERLADB.pdb");
}

sub add {
  my ($dir, $category, $name, $url) = @_;
  my (undef, undef, $pairs) = load_main($dir);
  my ($pair) = grep { $_->[0] eq $category } @$pairs;
  die "no category $category\n" unless $pair;
  my $file = "$dir/$pair->[1].pdb";
  my $pdb = load($file);
  my $id = 1;
  for my $record (@{$pdb->{records}}) { $id = $record->{id} + 1 if $record->{id} >= $id; }
  append($pdb, $id, bookmark($name, $url, "", "", ""));
  $pdb->Write($file);
}

# "root NAME", then per category by display name "category NAME" and its bookmarks by name,
# "  NAME | URL | TEXT3 | TEXT4 | TEXT5" with the fourth text unscrambled.
sub dump_handheld {
  my ($dir) = @_;
  my (undef, $root, $pairs) = load_main($dir);
  print "root $root\n";
  for my $pair (sort { $a->[0] cmp $b->[0] } @$pairs) {
    my ($display, $db) = @$pair;
    die "category database name $db\n" unless $db =~ /\AWebTray[A-Z]{5}DB\z/;
    my $pdb = load("$dir/$db.pdb");
    die "$db: type $pdb->{type}, not Data\n" unless $pdb->{type} eq "Data";
    print "category $display\n";
    my @lines;
    for my $record (@{$pdb->{records}}) {
      my @texts = split /\0/, $record->{data}, -1;
      die "$db: a record of fewer than five texts\n" if @texts < 6;
      $texts[3] = scramble($texts[3]);
      push @lines, "  " . join(" | ", @texts[0 .. 4]) . "\n";
    }
    print sort @lines;
  }
}

my ($command, @arguments) = @ARGV;
die "usage: webtray_pdb.pl init|add|dump DIR ...\n" unless $command && @arguments;
if ($command eq "init") { init(@arguments); }
elsif ($command eq "add") { add(@arguments); }
elsif ($command eq "dump") { dump_handheld(@arguments); }
else { die "unknown command $command\n"; }
