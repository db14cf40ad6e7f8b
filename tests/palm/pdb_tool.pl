#!/usr/bin/perl
# Reads and writes .pdb files with Debian's Palm::PDB, an independent check of the store's
# file format.
#   pdb_tool.pl dump FILE    prints the database as the tests expect it (see below)
#   pdb_tool.pl write FILE   writes the fixed database "PerlWritten"
#   pdb_tool.pl write-empty FILE   writes "PerlEmpty", without records or blocks
# The dump: one "key=value" line each for name, type, creator, attributes (the 16-bit value),
# version, ctime and mtime (seconds since 1970), modnum, seed, appinfo and sort (hex), then one
# "record ID ATTRIBUTES HEXDATA" line per record in file order.
use strict;
use warnings;
use Palm::PDB;
use Palm::Raw;

my %database_bits = (
  ResDB => 0x0001, ReadOnly => 0x0002, AppInfoDirty => 0x0004, Backup => 0x0008,
  OKToInstallNewer => 0x0010, ResetAfterInstall => 0x0020, CopyPrevention => 0x0040,
  Stream => 0x0080, Hidden => 0x0100, LaunchableData => 0x0200, Recyclable => 0x0400,
  Bundle => 0x0800, Open => 0x8000);
my %record_bits = (Delete => 0x80, Dirty => 0x40, Busy => 0x20, Secret => 0x10);

sub bits {
  my ($flags, $names) = @_;
  my $value = 0;
  for my $name (keys %$names) {
    $value |= $names->{$name} if $flags->{$name};
  }
  return $value;
}

sub dump_file {
  my ($file) = @_;
  my $pdb = Palm::PDB->new;
  $pdb->Load($file);
  print "name=$pdb->{name}\n";
  print "type=$pdb->{type}\n";
  print "creator=$pdb->{creator}\n";
  print "attributes=", bits($pdb->{attributes}, \%database_bits), "\n";
  print "version=$pdb->{version}\n";
  print "ctime=$pdb->{ctime}\n";
  print "mtime=$pdb->{mtime}\n";
  print "modnum=$pdb->{modnum}\n";
  print "seed=$pdb->{uniqueIDseed}\n";
  print "appinfo=", unpack("H*", $pdb->{appinfo} // ""), "\n";
  print "sort=", unpack("H*", $pdb->{sort} // ""), "\n";
  for my $record (@{$pdb->{records}}) {
    my $attributes = bits($record->{attributes}, \%record_bits);
    $attributes |= $record->{category} if defined $record->{category};
    print "record $record->{id} $attributes ", unpack("H*", $record->{data}), "\n";
  }
}

# A new database of the application's type and creator.
sub new_database {
  my ($name) = @_;
  my $pdb = Palm::Raw->new;
  $pdb->{name} = $name;
  $pdb->{type} = "Data";
  $pdb->{creator} = "WTRY";
  return $pdb;
}

sub write_file {
  my ($file) = @_;
  my $pdb = new_database("PerlWritten");
  $pdb->{attributes}{Backup} = 1;
  $pdb->{attributes}{Hidden} = 1;
  $pdb->{version} = 2;
  $pdb->{ctime} = 1000000000;
  $pdb->{mtime} = 1000000600;
  $pdb->{baktime} = 0;
  $pdb->{modnum} = 7;
  $pdb->{uniqueIDseed} = 0x00345000;
  $pdb->{appinfo} = "APPINFO";
  $pdb->{sort} = "SORT";
  my @records = (
    [0x123456, {Dirty => 1}, 3, "first"],
    [0x000102, {Secret => 1}, 0, ""],
    [0xABCDEF, {}, 15, "\x00\xff binary"]);
  for my $row (@records) {
    my $record = $pdb->append_Record;
    $record->{id} = $row->[0];
    $record->{attributes} = $row->[1];
    $record->{category} = $row->[2];
    $record->{data} = $row->[3];
  }
  $pdb->Write($file);
}

sub write_empty_file {
  my ($file) = @_;
  new_database("PerlEmpty")->Write($file);
}

my ($command, $file) = @ARGV;
die "usage: pdb_tool.pl dump|write|write-empty FILE\n" unless defined $file;
if ($command eq "dump") {
  dump_file($file);
} elsif ($command eq "write") {
  write_file($file);
} elsif ($command eq "write-empty") {
  write_empty_file($file);
} else {
  die "unknown command $command\n";
}
